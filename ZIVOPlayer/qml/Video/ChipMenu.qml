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
    // While it is, the controls the chip is in stay up.
    readonly property bool menuOpen: menu.visible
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

    SymbolMenu {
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

    component ChoiceItem: SymbolMenuItem {
        required property var modelData
        text: modelData.name
        symbol: modelData.isSelected ? "checkmark" : ""
        // The choice renews the options, and with them this entry, before the menu would see it
        // triggered: the menu is closed here first.
        onTriggered: {
            const id = modelData.id
            menu.close()
            root.chosen(id)
        }
    }
}
