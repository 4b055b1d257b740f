import QtQuick
import QtQuick.Dialogs
import ZIVOPlayer

// Picks files to add to the library; what is picked, or nothing, goes to the library screen's model.
FileDialog {
    property LibraryScreenModel libraryScreenModel

    objectName: "filePicker"
    title: qsTr("Add Files")
    fileMode: FileDialog.OpenFiles
    onAccepted: libraryScreenModel.finishImport(selectedFiles)
    onRejected: libraryScreenModel.finishImport([])
}
