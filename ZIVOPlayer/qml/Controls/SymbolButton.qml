import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A borderless button that shows one symbol; `accessibleName` is what screen readers say.
AbstractButton {
    id: button

    property string symbol
    property real symbolSize: 17
    property color color: Theme.primaryText
    property string accessibleName

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName

    contentItem: Icon {
        name: button.symbol
        size: button.symbolSize
        color: button.color
        opacity: button.enabled ? (button.down ? 0.6 : 1) : 0.3
    }

    background: Rectangle {
        radius: 8
        color: Theme.white(1, button.hovered && button.enabled ? 0.08 : 0)
    }
}
