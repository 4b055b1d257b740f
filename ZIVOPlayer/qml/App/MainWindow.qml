import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The "main" window: the library, with the playlist screens pushed over it, the now-playing screen
// over everything, the library's alerts and pickers, and files and folders dropped anywhere on it.
Window {
    id: root

    required property MediaLibrary library
    required property AudioPlayerEngine audioEngine
    required property Navigator navigator
    required property ThumbnailCache thumbnails
    required property WindowManager windowManager

    // Pushes the screen of the playlist with that id.
    function showPlaylist(playlistID) {
        navigation.push(playlistDetail, {playlistID: playlistID})
    }

    color: Theme.backgroundBottom
    onActiveChanged: if (active) libraryScreenModel.sceneActivated()

    // The library screen's model; while it shows the now-playing screen, that screen covers the window.
    LibraryScreenModel {
        id: libraryScreenModel
        library: root.library
        engine: root.audioEngine
        opener: root.navigator
    }

    ScreenBackground {
        objectName: "screenBackground"
        anchors.fill: parent
    }

    StackView {
        id: navigation
        objectName: "navigation"
        anchors.fill: parent
        // Under the whole now-playing screen nothing of it shows: left out, each frame draws less.
        visible: nowPlayingLayer.shown < 1
        initialItem: LibraryScreen {
            objectName: "libraryScreen"
            libraryScreenModel: libraryScreenModel
            thumbnails: root.thumbnails
            onPlaylistActivated: playlistID => root.showPlaylist(playlistID)
            onSettingsRequested: root.windowManager.openWindow("settings")
        }
    }

    Component {
        id: playlistDetail

        PlaylistDetailView {
            library: root.library
            engine: root.audioEngine
            thumbnails: root.thumbnails
            onOpenPlayer: libraryScreenModel.showingNowPlaying = true
        }
    }

    // The now-playing screen slides up from the bottom edge over everything, made afresh each time.
    Item {
        id: nowPlayingLayer
        objectName: "nowPlayingLayer"

        property real shown: libraryScreenModel.showingNowPlaying ? 1 : 0

        width: parent.width
        height: parent.height
        y: (1 - shown) * height
        visible: shown > 0
        Behavior on shown {
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }

        Rectangle {
            anchors.fill: parent
            color: "black"
        }

        // Nothing of the library below takes a click or a scroll meanwhile.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }

        // Named by its file, so that the screen and what it draws with load when it first shows, not at start.
        Loader {
            id: nowPlaying
            objectName: "nowPlaying"
            anchors.fill: parent
            onLoaded: item.closeRequested.connect(() => libraryScreenModel.showingNowPlaying = false)
        }

        onVisibleChanged: {
            if (visible)
                nowPlaying.setSource("../Playback/NowPlayingView.qml", {engine: root.audioEngine, library: root.library})
            else
                nowPlaying.source = ""
        }
    }

    LibraryDialogs {
        libraryScreenModel: libraryScreenModel
    }

    // Local files and folders only; what lies elsewhere is not taken.
    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (libraryScreenModel.handleDrop(drop.urls))
                drop.accept(Qt.CopyAction)
        }
    }
}
