import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// A row of a ReorderableList: a button holding the row's content, with a drag handle at its end and,
// when it may be removed, a delete action that a swipe to the left reveals; swiped past half its width,
// the row goes at once.
ItemDelegate {
    id: row

    required property int index
    required property ReorderableList list
    property bool deletable: true
    readonly property bool swipeable: deletable && list.dragFrom < 0
    // How far the row is swiped to the left (0 or less).
    property real swipeOffset: 0
    default property alias content: slot.data
    // The row of the player's track: a screen reader hears its state after the row's title (`text`).
    property bool current: false
    property bool playing: false
    // Where the press began: a press that moved a drag's length is a swipe or a drag, never a click.
    property point pressPoint

    readonly property real deleteWidth: 96

    width: ListView.view ? ListView.view.width : implicitWidth
    leftPadding: 16
    rightPadding: 6
    topPadding: 6
    bottomPadding: 6
    z: index === list.dragFrom ? 2 : 1
    Accessible.name: !current ? text : playing ? qsTr("%1, playing").arg(text) : qsTr("%1, paused").arg(text)

    onPressed: pressPoint = Qt.point(pressX, pressY)
    onClicked: {
        if (Math.hypot(pressX - pressPoint.x, pressY - pressPoint.y) >= Qt.styleHints.startDragDistance)
            return
        if (swipeOffset < 0) {
            swipeOffset = 0
            return
        }
        list.currentIndex = index
        list.activated(index)
    }

    // After the pointer's own event handling: the removal deletes this row.
    function remove() {
        Qt.callLater(list.removeRequested, index)
    }

    transform: Translate {
        y: row.list.shift(row.index)
        Behavior on y {
            enabled: row.list.dragFrom >= 0 && row.index !== row.list.dragFrom
            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }

    Behavior on swipeOffset {
        enabled: !swipe.active
        NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
    }

    DragHandler {
        id: swipe
        target: null
        enabled: row.swipeable
        yAxis.enabled: false
        property real startOffset: 0
        onActiveChanged: {
            if (active) {
                startOffset = row.swipeOffset
                return
            }
            if (-row.swipeOffset > row.width / 2)
                row.remove()
            else
                row.swipeOffset = -row.swipeOffset > row.deleteWidth / 2 ? -row.deleteWidth : 0
        }
        onTranslationChanged: if (active) row.swipeOffset = Math.min(0, startOffset + translation.x)
    }

    background: Item {
        Rectangle {
            objectName: "deleteAction"
            anchors.right: parent.right
            // Only the room the row has left: the row's own fill lets what lies under it show.
            width: -row.swipeOffset
            height: parent.height
            visible: row.swipeOffset < 0
            clip: true
            color: Qt.rgba(1, 0.28, 0.25, 1)

            // The label stays where the open row shows it; the row slides off it.
            Item {
                anchors.right: parent.right
                width: Math.max(row.deleteWidth, parent.width)
                height: parent.height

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
            }

            TapHandler { onTapped: row.remove() }
        }

        Rectangle {
            x: row.swipeOffset
            width: parent.width
            height: parent.height
            color: row.index === row.list.dragFrom ? Theme.white(0.16) : Theme.rowFill

            Rectangle {
                anchors.fill: parent
                color: Theme.white(1, 0.05)
                visible: row.down
            }
        }
    }

    contentItem: RowLayout {
        spacing: 8
        transform: Translate { x: row.swipeOffset }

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
}
