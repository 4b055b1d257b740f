import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// An alert inside the window: a title, an optional message and text field, and a row of buttons
// ({title, role: "cancel", "destructive" or "default"}). It shows while `presented` holds. Escape
// counts as the cancel button.
Dialog {
    id: dialog

    property bool presented: false
    property string message
    property bool hasField: false
    property string fieldPlaceholder
    property alias fieldText: field.text
    property var buttons: []
    signal buttonClicked(int index)
    signal fieldEdited(string text)

    readonly property int cancelIndex: buttons.findIndex(button => button.role === "cancel")

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(320, parent ? parent.width - 40 : 320)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    topPadding: 18

    onPresentedChanged: presented ? open() : close()
    Component.onCompleted: if (presented) open()
    onOpened: if (hasField) { field.forceActiveFocus(); field.selectAll() }
    onRejected: if (cancelIndex >= 0) buttonClicked(cancelIndex)

    Overlay.modal: Rectangle { color: Theme.white(0, 0.45) }

    background: Rectangle {
        radius: 12
        color: Theme.white(0.17)
        border.color: Theme.white(1, 0.1)
    }

    header: Text {
        objectName: "alertTitle"
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: dialog.title
        font: Theme.headline
        color: Theme.primaryText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            objectName: "alertMessage"
            Layout.fillWidth: true
            visible: dialog.message.length > 0
            text: dialog.message
            font: Theme.subheadline
            color: Theme.secondaryText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        TextField {
            id: field
            objectName: "alertField"
            Layout.fillWidth: true
            visible: dialog.hasField
            placeholderText: dialog.fieldPlaceholder
            font: Theme.body
            color: Theme.primaryText
            placeholderTextColor: Theme.tertiaryText
            selectByMouse: true
            onTextEdited: dialog.fieldEdited(text)
            onAccepted: {
                const confirm = dialog.buttons.findIndex(button => button.role === "default")
                if (confirm >= 0)
                    dialog.buttonClicked(confirm)
            }
            background: Rectangle {
                implicitHeight: 30
                radius: 6
                color: Theme.white(0.1)
                border.color: field.activeFocus ? Theme.amber : Theme.white(1, 0.15)
            }
        }
    }

    footer: RowLayout {
        spacing: 10

        Repeater {
            model: dialog.buttons

            Button {
                required property var modelData
                required property int index
                objectName: "alertButton" + index
                // Buttons share the row equally.
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.leftMargin: index === 0 ? 20 : 0
                Layout.rightMargin: index === dialog.buttons.length - 1 ? 20 : 0
                Layout.bottomMargin: 18
                text: modelData.title
                font: modelData.role === "default" ? Theme.headline : Theme.body
                onClicked: dialog.buttonClicked(index)

                contentItem: Text {
                    text: parent.text
                    font: parent.font
                    color: parent.modelData.role === "destructive" ? Theme.destructive : Theme.primaryText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 30
                    radius: 7
                    color: parent.down ? Theme.white(1, 0.2) : Theme.white(1, 0.1)
                }
            }
        }
    }
}
