import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The destructive action under a library row, which a swipe to the left reveals: the row slides off it,
// and it is red only where the row has moved away (the row's own fill lets what lies under it show).
Item {
    id: action

    required property SwipeDelegate control
    required property string text

    width: control.width
    height: control.height

    Rectangle {
        objectName: "swipeAction"
        anchors.right: parent.right
        width: -action.control.swipe.position * action.width
        height: parent.height
        color: Theme.destructive
        clip: true

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Icon { name: "trash"; size: 15; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: action.text; font: Theme.headline; color: "white" }
        }
    }
}
