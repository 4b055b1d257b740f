import QtQuick
import ZIVOPlayer

// The round icon button look of the video controls: an amber symbol on a faint disc with an amber ring.
Item {
    id: root

    property string symbol

    implicitWidth: 36
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.white(1, 0.08)
        border.width: 1
        border.color: Qt.alpha(Theme.amber, 0.35)
    }

    Icon {
        anchors.centerIn: parent
        name: root.symbol
        size: 16
        color: Theme.amber
    }
}
