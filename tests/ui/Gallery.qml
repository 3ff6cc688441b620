import QtQuick
import QtQuick.Layouts
import Tarnwick.Ui
import Tarnwick.Docs.Editor

// Every shared control once, for a person to look at in both themes.
Rectangle {
    width: 640
    height: 600
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14
        Label { text: "Tarnwick controls"; font.pixelSize: 20; font.weight: Font.DemiBold }
        RowLayout {
            spacing: 8
            ActionButton { objectName: "primaryButton"; text: "Primary" }
            ActionButton { objectName: "ghostButton"; text: "Ghost"; variant: "ghost" }
            ActionButton { text: "Outline"; variant: "outline" }
            ActionButton { text: "Delete"; variant: "destructive" }
            ActionButton { text: "Saving"; busy: true }
            ActionButton { objectName: "disabledButton"; text: "Disabled"; enabled: false }
        }
        RowLayout {
            spacing: 4
            Repeater {
                model: ["house", "grid", "folder", "notebook", "building", "arrows", "people", "lock", "gear",
                        "panel", "vault", "bell", "search", "chevron-left", "check", "plus", "alert", "sync",
                        "board", "list", "doc"]
                IconButton { objectName: "icon_" + modelData; iconName: modelData; tooltip: modelData }
            }
        }
        RowLayout {
            spacing: 8
            InputField { placeholderText: "e.g. Acme Corp" }
            InputField { text: "01HXZ"; monospace: true; implicitWidth: 140 }
            Chip { text: "⌘K" }
            Spinner {}
        }
        ErrorBox { text: "Failed to create workspace"; Layout.fillWidth: true }
        Label { text: "Muted text for hints"; muted: true }
        BlockEditor {
            objectName: "galleryEditor"
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            docs: [{ title: "Roadmap", filePath: "Docs/roadmap.md" }]
            initialContent: "## Block editor\n\nText with **bold**, *italic*, <u>underline</u>, ~~strike~~, `code`, "
                + "<mark data-color=\"yellow\">highlight</mark> and a link to [[Roadmap]].\n\n"
                + "- a bullet\n  - nested\n- [x] a checked item\n\n> a quote\n\n```js\nconst a = 1\n```\n"
        }
    }
}
