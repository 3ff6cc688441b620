import QtQuick
import Tarnwick.Ui

// The sidebar's own colours in both themes (they differ from the page palette on purpose).
QtObject {
    readonly property bool dark: Theme.dark
    readonly property color background: dark ? "#0F172A" : "#F0EBE3"
    readonly property color border: dark ? "#1E293B" : "#D8CFBF"
    readonly property color text: dark ? "#FAF8F4" : "#334155"
    readonly property color muted: "#64748B"
    readonly property color dim: dark ? "#CBD5E1" : "#334155"
    readonly property color hover: dark ? Qt.rgba(0x1E / 255, 0x29 / 255, 0x3B / 255, 0.8) : Qt.rgba(0xFA / 255, 0xF8 / 255, 0xF4 / 255, 0.7)
    readonly property color active: dark ? "#1E293B" : Qt.rgba(0xFA / 255, 0xF8 / 255, 0xF4 / 255, 0.85)
    readonly property color divider: dark ? Qt.rgba(0x33 / 255, 0x41 / 255, 0x55 / 255, 0.6) : Qt.rgba(0xC8 / 255, 0xBF / 255, 0xAF / 255, 0.5)
    readonly property color bottomBar: dark ? Qt.rgba(0x09 / 255, 0x10 / 255, 0x20 / 255, 0.5) : Qt.rgba(0xE6 / 255, 0xDE / 255, 0xD3 / 255, 0.5)
    // The workspace list's warm colours.
    readonly property color listBackground: dark ? "#201A10" : "#F5EDD8"
    readonly property color listBorder: dark ? "#2C2419" : "#D6C9B0"
    readonly property color listHeading: dark ? "#7A6858" : "#8A7060"
    readonly property color listText: dark ? "#D4C0A0" : "#4A3728"
    readonly property color listHover: dark ? "#2A2218" : "#EDE3CC"
    readonly property color listAction: dark ? "#B89A7A" : "#6B5744"
}
