import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A menu entry with a symbol before its title; a destructive one is drawn in red.
MenuItem {
    id: item

    property string symbol: subMenu ? subMenu.symbol : ""
    property bool destructive: false
    readonly property color tint: destructive ? Theme.destructive : Theme.primaryText

    implicitWidth: Math.max(220, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 30
    leftPadding: 10
    rightPadding: subMenu ? 26 : 14

    contentItem: Row {
        spacing: 10
        Icon {
            width: 20
            height: parent.height
            name: item.symbol
            size: 15
            color: item.tint
        }
        Text {
            height: parent.height
            text: item.text
            font: Theme.body
            color: item.tint
            verticalAlignment: Text.AlignVCenter
        }
    }

    arrow: Icon {
        x: item.width - width - 6
        anchors.verticalCenter: parent.verticalCenter
        visible: item.subMenu !== null
        name: "chevron.right"
        size: 14
        color: Theme.secondaryText
    }

    background: Rectangle {
        radius: 5
        color: item.highlighted ? Theme.white(1, 0.12) : "transparent"
    }
}
