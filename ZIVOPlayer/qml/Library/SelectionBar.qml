import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// The bar under the list in selection mode: how many items are selected, "Add to Playlist" for the
// selected songs, and "Remove" for everything selected.
Rectangle {
    id: bar

    required property LibraryScreenModel libraryScreenModel

    implicitHeight: content.implicitHeight + 20
    color: Theme.white(0.12, 0.92)

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.amber
        opacity: 0.35
    }

    Component {
        id: menuComponent
        EntryMenu {}
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 18

        Text {
            objectName: "selectedCount"
            text: qsTr("%n selected", "", bar.libraryScreenModel.selectedCount)
            font: Theme.subheadline
            color: Theme.secondaryText
        }

        Item { Layout.fillWidth: true }

        AbstractButton {
            id: addToPlaylist
            objectName: "addSelectionToPlaylist"
            visible: bar.libraryScreenModel.selectionHasAudio
            focusPolicy: Qt.NoFocus
            text: qsTr("Add to Playlist")
            Accessible.name: text
            onClicked: {
                const entries = bar.libraryScreenModel.selectionPlaylistMenu()
                const menu = menuComponent.createObject(bar, { entries: entries })
                menu.activated.connect(bar.libraryScreenModel.activate)
                menu.popup(addToPlaylist, 0, -menu.implicitHeight)
            }
            contentItem: Row {
                spacing: 6
                Icon { name: "music.note.list"; size: 15; color: Theme.amber; anchors.verticalCenter: parent.verticalCenter }
                Text { text: addToPlaylist.text; font: Theme.body; color: Theme.amber }
            }
        }

        AbstractButton {
            id: remove
            objectName: "removeSelection"
            enabled: bar.libraryScreenModel.selectedCount > 0
            focusPolicy: Qt.NoFocus
            text: qsTr("Remove")
            Accessible.name: text
            onClicked: bar.libraryScreenModel.removeSelection()
            contentItem: Row {
                spacing: 6
                Icon {
                    name: "trash"
                    size: 15
                    color: remove.enabled ? Theme.destructive : Theme.white(1, 0.3)
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text { text: remove.text; font: Theme.body; color: remove.enabled ? Theme.destructive : Theme.white(1, 0.3) }
            }
        }
    }
}
