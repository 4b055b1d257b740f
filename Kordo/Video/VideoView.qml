// Shows a Player's video: one surface filling the view.
import QtQuick
import Kordo.Video

Item {
    id: view

    property alias player: surface.player
    readonly property alias frameSize: surface.frameSize

    VideoSurface {
        id: surface
        anchors.fill: parent
    }
}
