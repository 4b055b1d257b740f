import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A text button on a rounded grey fill, as toolbars and alerts use. It takes no keyboard focus.
Button {
    id: control

    focusPolicy: Qt.NoFocus
    font: Theme.body
    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 6
        color: Theme.white(1, control.down ? 0.26 : control.hovered ? 0.2 : 0.14)
    }
}
