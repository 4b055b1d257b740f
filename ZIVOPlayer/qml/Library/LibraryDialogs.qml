import QtQuick
import ZIVOPlayer

// The library screen's alerts and pickers, each shown while the screen's state asks for it.
Item {
    id: dialogs

    required property LibraryView view

    AlertDialog {
        objectName: "headsUpDialog"
        title: qsTr("Heads up")
        presented: dialogs.view.showingHeadsUp
        message: dialogs.view.headsUpMessage
        buttons: [{ title: qsTr("OK"), role: "cancel" }]
        onButtonClicked: dialogs.view.dismissHeadsUp()
    }

    AlertDialog {
        objectName: "newPlaylistDialog"
        title: qsTr("New Playlist")
        presented: dialogs.view.showingNewPlaylist
        hasField: true
        fieldPlaceholder: qsTr("Playlist name")
        fieldText: dialogs.view.newPlaylistName
        onFieldEdited: text => dialogs.view.newPlaylistName = text
        buttons: [{ title: qsTr("Cancel"), role: "cancel" }, { title: qsTr("Create"), role: "default" }]
        onButtonClicked: index => index === 1 ? dialogs.view.createPlaylist() : dialogs.view.cancelNewPlaylist()
    }

    AlertDialog {
        objectName: "renameDialog"
        title: qsTr("Rename")
        presented: dialogs.view.renaming
        hasField: true
        fieldPlaceholder: qsTr("Playlist name")
        fieldText: dialogs.view.renameText
        onFieldEdited: text => dialogs.view.renameText = text
        buttons: [{ title: qsTr("Cancel"), role: "cancel" }, { title: qsTr("OK"), role: "default" }]
        onButtonClicked: index => index === 1 ? dialogs.view.confirmRename() : dialogs.view.cancelRename()
    }

    AlertDialog {
        objectName: "removalDialog"
        title: dialogs.view.removalTitle
        presented: dialogs.view.removing
        message: qsTr("Files you picked from the Files app stay where they are. Copies stored inside ZIVO Player are deleted for good.")
        buttons: [{ title: qsTr("Cancel"), role: "cancel" }, { title: qsTr("Remove"), role: "destructive" }]
        onButtonClicked: index => index === 1 ? dialogs.view.removePending() : dialogs.view.cancelRemoval()
    }

    // A picker lives only while the user picks: the one for folders, else the one for files. Each is a file
    // of its own, so the dialogs' module loads when the user first picks, not at start. One binding picks
    // both whether and which: with two, the loader could load the last picker before learning the new one.
    Loader {
        source: !dialogs.view.importing ? "" : dialogs.view.pickingFolder ? "FolderPicker.qml" : "FilePicker.qml"
        onLoaded: {
            item.view = dialogs.view
            item.open()
        }
    }
}
