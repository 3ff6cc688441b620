import QtQuick
import Tarnwick.Ui
import Tarnwick.Layout

// An editable header title: plain text until clicked or focused; Enter or leaving commits
// through the navigation (which answers the title to show), Escape restores the old title.
TextInput {
    id: field
    required property NavigationModel navigation
    readonly property string title: navigation.headerTitle
    readonly property bool scrolled: navigation.scrolled

    objectName: "titleField"
    text: title
    font.family: Theme.fontSans
    font.pixelSize: scrolled ? 18 : 24
    font.weight: Font.DemiBold
    color: Theme.foreground
    selectionColor: Theme.primary
    selectedTextColor: Theme.primaryForeground
    selectByMouse: true
    clip: true
    Behavior on font.pixelSize {
        NumberAnimation { duration: 250 }
    }

    property bool restoring: false
    function apply() {
        text = navigation.commitTitle(text)
    }
    onTitleChanged: text = title
    onAccepted: focus = false
    onActiveFocusChanged: {
        if (!activeFocus && !restoring)
            apply()
    }
    Keys.onEscapePressed: {
        restoring = true
        text = title
        focus = false
        restoring = false
    }
}
