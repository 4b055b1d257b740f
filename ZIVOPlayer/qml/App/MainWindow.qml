import QtQuick
import QtQuick.Controls
import ZIVOPlayer

Window {
    id: window

    required property QtObject library
    required property AudioPlayerEngine audioEngine
    required property VideoWindowModel videoWindow
    required property PhotoWindowModel photoWindow
    required property WindowManager windowManager

    // The now-playing screen covers the window while this is set.
    property bool showingNowPlaying: false

    // Pushes the screen of the playlist with that id; the library's playlists list calls it.
    function showPlaylist(playlistID) {
        navigation.push(playlistDetail, {playlistID: playlistID})
    }

    color: Theme.backgroundBottom

    StackView {
        id: navigation
        objectName: "navigation"
        anchors.fill: parent

        initialItem: Item {
            objectName: "libraryScreen"

            ScreenBackground {
                objectName: "screenBackground"
                anchors.fill: parent
            }

            MiniPlayerBar {
                objectName: "miniPlayer"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: window.audioEngine.hasCurrentItem
                engine: window.audioEngine
                onOpen: window.showingNowPlaying = true
            }
        }
    }

    Component {
        id: playlistDetail

        PlaylistDetailView {
            library: window.library
            engine: window.audioEngine
            onOpenPlayer: window.showingNowPlaying = true
        }
    }

    // The now-playing screen slides up from the bottom edge over everything, made afresh each time.
    Item {
        id: nowPlayingLayer
        objectName: "nowPlayingLayer"

        property real shown: window.showingNowPlaying ? 1 : 0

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
            onWheel: (wheel) => wheel.accepted = true
        }

        Loader {
            objectName: "nowPlaying"
            anchors.fill: parent
            active: nowPlayingLayer.visible
            sourceComponent: NowPlayingView {
                engine: window.audioEngine
                library: window.library
                onCloseRequested: window.showingNowPlaying = false
            }
        }
    }
}
