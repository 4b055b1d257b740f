import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// What a region shows when it has nothing: a large symbol, a title, a line of help, a filled button
// and perhaps a second, plain one. A third of the free height lies above it, two thirds below.
Item {
    id: state

    property string symbol
    property string title
    property string message
    property string actionTitle
    property string actionSymbol
    property string secondaryTitle
    property string secondarySymbol
    // The buttons, for menus to open below them.
    readonly property alias actionButton: action
    signal actionClicked()
    signal secondaryClicked()

    Column {
        id: column
        width: parent.width
        y: Math.max(0, (state.height - height) / 3)
        spacing: 14

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: state.symbol
            size: 56
            color: Theme.amber
            opacity: 0.8
        }

        Text {
            objectName: "emptyTitle"
            width: parent.width
            text: state.title
            font: Theme.systemFont(Theme.title3.pixelSize, Font.Bold)
            color: Theme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "emptyMessage"
            x: 36
            width: parent.width - 72
            text: state.message
            font: Theme.subheadline
            color: Theme.white(1, 0.55)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        // The filled button stands 4 points further down than the spacing gives.
        Item {
            width: parent.width
            height: action.height + 4

            Button {
                id: action
                objectName: "emptyAction"
                y: 4
                anchors.horizontalCenter: parent.horizontalCenter
                leftPadding: 22
                rightPadding: 22
                topPadding: 12
                bottomPadding: 12
                focusPolicy: Qt.NoFocus
                text: state.actionTitle
                onClicked: state.actionClicked()
                contentItem: Row {
                    spacing: 6
                    Icon { name: state.actionSymbol; size: 15; color: "black"; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: action.text; font: Theme.headline; color: "black" }
                }
                background: Rectangle {
                    radius: height / 2
                    color: action.down ? Qt.darker(Theme.amber, 1.15) : Theme.amber
                }
            }
        }

        // The plain button, 2 points further down.
        Item {
            width: parent.width
            height: secondary.height + 2
            visible: state.secondaryTitle.length > 0

            Button {
                id: secondary
                objectName: "emptySecondaryAction"
                y: 2
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                focusPolicy: Qt.NoFocus
                text: state.secondaryTitle
                onClicked: state.secondaryClicked()
                contentItem: Row {
                    spacing: 5
                    Icon { name: state.secondarySymbol; size: 13; color: Theme.amber; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: secondary.text; font: Theme.subheadline; color: Theme.amber }
                }
                background: null
            }
        }
    }
}
