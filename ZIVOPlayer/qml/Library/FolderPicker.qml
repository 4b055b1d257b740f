import QtQuick
import QtQuick.Dialogs
import ZIVOPlayer

// Picks a folder to add as a playlist; what is picked, or nothing, goes to the view.
FolderDialog {
    property LibraryView view

    objectName: "folderPicker"
    title: qsTr("Add Folder as Playlist")
    onAccepted: view.finishImport([selectedFolder])
    onRejected: view.finishImport([])
}
