import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A round button showing one symbol in white on a filled circle. It takes no keyboard focus, so the
// keys stay with the screen around it.
Button {
    id: control

    property string symbol
    // The symbol's point size.
    property real symbolSize: 15
    // The circle's diameter.
    property real side: 38
    property color fill: Theme.white(0, 0.55)

    implicitWidth: side
    implicitHeight: side
    padding: 0
    focusPolicy: Qt.NoFocus

    contentItem: Icon {
        name: control.symbol
        size: control.symbolSize
        color: "white"
    }

    background: Rectangle {
        radius: width / 2
        color: control.fill
    }
}
