import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// A row of a ReorderableList: a button holding the row's content, with a drag handle at its end and,
// when it may be removed, a delete action revealed by swiping it to the left.
SwipeDelegate {
    id: row

    required property int index
    required property ReorderableList list
    property bool deletable: true
    default property alias content: slot.data

    width: ListView.view ? ListView.view.width : implicitWidth
    leftPadding: 16
    rightPadding: 6
    topPadding: 6
    bottomPadding: 6
    z: index === list.dragFrom ? 2 : 1
    swipe.enabled: deletable && list.dragFrom < 0
    swipe.onCompleted: list.removeRequested(index)

    onClicked: {
        list.currentIndex = index
        list.activated(index)
    }

    transform: Translate {
        y: row.list.shift(row.index)
        Behavior on y {
            enabled: row.list.dragFrom >= 0 && row.index !== row.list.dragFrom
            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }

    background: Rectangle {
        color: row.index === row.list.dragFrom ? Theme.white(0.16) : Theme.rowFill
        Rectangle {
            anchors.fill: parent
            color: Theme.white(1, 0.05)
            visible: row.down
        }
    }

    contentItem: RowLayout {
        spacing: 8

        // The row's content fills it, as tall as the tallest piece wants to be.
        Item {
            id: slot
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: Math.max(0, ...Array.prototype.map.call(children, child => child.implicitHeight))
        }

        Icon {
            objectName: "dragHandle"
            name: "line.3.horizontal"
            size: 17
            color: Theme.white(1, 0.35)
            Layout.preferredWidth: 32
            Layout.fillHeight: true

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                cursorShape: row.list.dragFrom >= 0 ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                onPressed: (mouse) => row.list.beginDrag(row.index, row.height + row.list.spacing,
                                                         mapToItem(row.list, mouse.x, mouse.y).y)
                onPositionChanged: (mouse) => row.list.dragPointer(mapToItem(row.list, mouse.x, mouse.y).y)
                onReleased: row.list.endDrag(true)
                onCanceled: row.list.endDrag(false)
            }
        }
    }

    swipe.right: Rectangle {
        objectName: "deleteAction"
        width: 96
        height: row.height
        anchors.right: parent.right
        color: Qt.rgba(1, 0.28, 0.25, 1)

        Row {
            anchors.centerIn: parent
            spacing: 6
            Icon { name: "trash"; size: 15; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: qsTr("Delete")
                font: Theme.body
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        SwipeDelegate.onClicked: row.list.removeRequested(row.index)
    }
}
