import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The "main" window: the library, with the playlist screens pushed over it, its alerts and pickers,
// and files and folders dropped anywhere on it.
Window {
    id: root

    required property MediaLibrary library
    required property AudioPlayerEngine audioEngine
    required property VideoWindowModel videoWindow
    required property PhotoWindowModel photoWindow
    required property WindowManager windowManager

    // The library screen's state; the application hands it the files the system opens.
    readonly property LibraryView libraryView: libraryState

    // The playlist screen of that id goes onto `stack`.
    function showPlaylist(playlistID) {
    }

    color: Theme.backgroundBottom
    onActiveChanged: if (active) libraryState.sceneActivated()

    LibraryView {
        id: libraryState
        library: root.library
        engine: root.audioEngine
        videoWindow: root.videoWindow
        photoWindow: root.photoWindow
        windowManager: root.windowManager
    }

    ScreenBackground {
        objectName: "screenBackground"
        anchors.fill: parent
    }

    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: LibraryScreen {
            objectName: "libraryScreen"
            view: libraryState
            onPlaylistActivated: playlistID => root.showPlaylist(playlistID)
        }
    }

    LibraryDialogs {
        view: libraryState
    }

    // Local files and folders only; what lies elsewhere is not taken.
    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (libraryState.handleDrop(drop.urls))
                drop.accept(Qt.CopyAction)
        }
    }
}
