import QtQuick
import Tarnwick.Stores
import Tarnwick.Office

// The overview's office: the scene with 24 pixels of room around it, scrolling sideways when
// the page is narrow. It brings its own clock, so letting the view go stops every timer.
Flickable {
    id: view
    required property Stores stores
    signal navigateRequested(string kind, var params)

    implicitHeight: 560 + 48
    contentWidth: Math.max(width, 960)
    contentHeight: 560 + 48
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: true

    OfficeScene {
        x: 24
        y: 24
        width: view.contentWidth - 48
        stores: view.stores
        clock: SceneClock {}
        onTeammateRequested: (teammateId, teammateType) => view.navigateRequested(
            "teammate", { teammateId: teammateId, teammateType: teammateType })
    }
}
