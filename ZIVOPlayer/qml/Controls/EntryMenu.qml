import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A menu built from entries given as data ({title, symbol, destructive, isDivider, entries}); a
// chosen entry is handed back through `activated`, also from a submenu. Made for one showing: it
// destroys itself once closed.
SymbolMenu {
    id: menu

    required property var entries
    // A submenu goes with the menu that holds it.
    property bool destroysWhenClosed: true
    signal activated(var entry)

    Component {
        id: entryComponent
        SymbolMenuItem {
            property var entry
            text: entry.title
            symbol: entry.symbol
            destructive: entry.destructive
            onTriggered: menu.activated(entry)
        }
    }

    Component {
        id: dividerComponent
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.white(1, 0.12)
            }
        }
    }

    onClosed: if (destroysWhenClosed) Qt.callLater(menu.destroy)

    Component.onCompleted: {
        for (const entry of entries) {
            if (entry.isDivider) {
                addItem(dividerComponent.createObject(null))
            } else if (entry.entries.length > 0) {
                const submenu = Qt.createComponent("EntryMenu.qml").createObject(menu, {
                    entries: entry.entries, title: entry.title, symbol: entry.symbol, destroysWhenClosed: false
                })
                submenu.activated.connect(menu.activated)
                addMenu(submenu)
            } else {
                addItem(entryComponent.createObject(null, { entry: entry }))
            }
        }
    }
}
