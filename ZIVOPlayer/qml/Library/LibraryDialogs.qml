import QtQuick
import ZIVOPlayer

// The library screen's alerts and pickers, each shown while the screen's state asks for it.
Item {
    id: dialogs

    required property LibraryScreenModel libraryScreenModel

    AlertDialog {
        objectName: "headsUpDialog"
        title: qsTr("Heads up")
        presented: dialogs.libraryScreenModel.showingHeadsUp
        message: dialogs.libraryScreenModel.headsUpMessage
        buttons: [{ title: qsTr("OK"), role: "cancel" }]
        onButtonClicked: dialogs.libraryScreenModel.dismissHeadsUp()
    }

    AlertDialog {
        objectName: "newPlaylistDialog"
        title: qsTr("New Playlist")
        presented: dialogs.libraryScreenModel.showingNewPlaylist
        hasField: true
        fieldPlaceholder: qsTr("Playlist name")
        fieldText: dialogs.libraryScreenModel.newPlaylistName
        onFieldEdited: text => dialogs.libraryScreenModel.newPlaylistName = text
        buttons: [{ title: qsTr("Cancel"), role: "cancel" }, { title: qsTr("Create"), role: "default" }]
        onButtonClicked: index => index === 1 ? dialogs.libraryScreenModel.createPlaylist()
                                              : dialogs.libraryScreenModel.cancelNewPlaylist()
    }

    AlertDialog {
        objectName: "renameDialog"
        title: qsTr("Rename")
        presented: dialogs.libraryScreenModel.renaming
        hasField: true
        fieldPlaceholder: qsTr("Playlist name")
        fieldText: dialogs.libraryScreenModel.renameText
        onFieldEdited: text => dialogs.libraryScreenModel.renameText = text
        buttons: [{ title: qsTr("Cancel"), role: "cancel" }, { title: qsTr("OK"), role: "default" }]
        onButtonClicked: index => index === 1 ? dialogs.libraryScreenModel.confirmRename()
                                              : dialogs.libraryScreenModel.cancelRename()
    }

    AlertDialog {
        objectName: "removalDialog"
        title: dialogs.libraryScreenModel.removalTitle
        presented: dialogs.libraryScreenModel.removing
        message: qsTr("Files you picked from the Files app stay where they are. Copies stored inside ZIVO Player are deleted for good.")
        buttons: [{ title: qsTr("Cancel"), role: "cancel" }, { title: qsTr("Remove"), role: "destructive" }]
        onButtonClicked: index => index === 1 ? dialogs.libraryScreenModel.removePending()
                                              : dialogs.libraryScreenModel.cancelRemoval()
    }

    // A picker lives only while the user picks: the one for folders, else the one for files. Each is a file
    // of its own, so the dialogs' module loads when the user first picks, not at start. One binding picks
    // both whether and which: with two, the loader could load the last picker before learning the new one.
    Loader {
        source: !dialogs.libraryScreenModel.importing ? ""
                : dialogs.libraryScreenModel.pickingFolder ? "FolderPicker.qml" : "FilePicker.qml"
        onLoaded: {
            item.libraryScreenModel = dialogs.libraryScreenModel
            item.open()
        }
    }
}
