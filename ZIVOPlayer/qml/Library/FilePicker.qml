import QtQuick
import QtQuick.Dialogs
import ZIVOPlayer

// Picks files to add to the library; what is picked, or nothing, goes to the view.
FileDialog {
    property LibraryView view

    objectName: "filePicker"
    title: qsTr("Add Files")
    fileMode: FileDialog.OpenFiles
    onAccepted: view.finishImport(selectedFiles)
    onRejected: view.finishImport([])
}
