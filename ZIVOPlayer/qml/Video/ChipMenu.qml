import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A chip that opens a menu of choices, the selected one with a checkmark. With `offText` set, the menu
// starts with that entry, checked while `offChecked` holds, which reports -1.
ZIVOChip {
    id: root

    required property string accessibleName
    // TrackOption values: id, name, isSelected.
    property var options: []
    property string offText
    property bool offChecked
    signal chosen(int id)
    // Before the menu opens.
    signal opening()

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: accessibleName

    TapHandler {
        onTapped: {
            root.opening()
            menu.popup(root, 0, root.height + 6)
        }
    }

    Menu {
        id: menu
        objectName: "menu"

        Instantiator {
            model: root.offText ? [{id: -1, name: root.offText, isSelected: root.offChecked}] : []
            delegate: ChoiceItem {}
            onObjectAdded: (index, object) => menu.insertItem(0, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        Instantiator {
            model: root.options
            delegate: ChoiceItem {}
            onObjectAdded: (index, object) => menu.insertItem(index + (root.offText ? 1 : 0), object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }

    component ChoiceItem: MenuItem {
        required property var modelData
        text: modelData.name
        icon.name: ""
        contentItem: Row {
            spacing: 8
            Icon {
                name: modelData.isSelected ? "checkmark" : ""
                size: 13
                width: 16
                color: Theme.amber
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: modelData.name
                font: Theme.body
                color: Theme.primaryText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onTriggered: root.chosen(modelData.id)
    }
}
