import QtQuick
import QtQuick.Dialogs
import ZIVOPlayer

// Picks a folder to add as a playlist; what is picked, or nothing, goes to the library screen's model.
FolderDialog {
    property LibraryScreenModel libraryScreenModel

    objectName: "folderPicker"
    title: qsTr("Add Folder as Playlist")
    onAccepted: libraryScreenModel.finishImport([selectedFolder])
    onRejected: libraryScreenModel.finishImport([])
}
