import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// One playlist of the playlists list: a click leads to its screen; a right click renames or deletes
// it, and so does a swipe to the left delete it, at once.
SwipeDelegate {
    id: row

    required property LibraryScreenModel libraryScreenModel
    required property var playlistID
    required property string name
    required property int trackCount
    signal activated(var playlistID)

    objectName: "playlist:" + name
    padding: 0
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    focusPolicy: Qt.NoFocus
    Accessible.name: name

    onClicked: activated(playlistID)
    // The row goes with its playlist: it is deleted once the swipe that asks for it is over.
    swipe.onCompleted: Qt.callLater(libraryScreenModel.deletePlaylist, playlistID)

    // A right click opens the menu and nothing else: the row itself never sees it.
    MouseArea {
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.RightButton
        onClicked: mouse => menuComponent.createObject(row).popup(mouse.x, mouse.y)
    }

    // The menu is made when asked for and goes when it closes.
    Component {
        id: menuComponent
        SymbolMenu {
            id: menu
            objectName: "playlistMenu"
            onClosed: Qt.callLater(menu.destroy)
            SymbolMenuItem {
                text: qsTr("Rename")
                symbol: "pencil"
                onTriggered: row.libraryScreenModel.beginRename(row.playlistID)
            }
            SymbolMenuItem {
                text: qsTr("Delete Playlist")
                symbol: "trash"
                destructive: true
                onTriggered: row.libraryScreenModel.deletePlaylist(row.playlistID)
            }
        }
    }

    // The item under a swiped row goes with the row.
    ObjectAdoption {
        child: row.swipe.rightItem
    }

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 8
            color: Theme.white(1, 0.06)
            Icon {
                anchors.centerIn: parent
                name: "music.note.list"
                size: 20
                color: Theme.amber
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "playlistName"
                Layout.fillWidth: true
                text: row.name
                font: Theme.systemFont(13, Font.Medium)
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "trackCount"
                text: qsTr("%n tracks", "", row.trackCount)
                font: Theme.caption
                color: Theme.tertiaryText
            }
        }
    }

    background: Rectangle {
        color: row.down ? Theme.white(1, 0.08) : Theme.rowFill
    }

    swipe.right: SwipeAction {
        control: row
        text: qsTr("Delete Playlist")
    }
}
