import QtQuick
import QtQuick.Controls
import Kordo.PiP
import ZIVOPlayer

// The engine's picture of a file the platform player cannot play, under the overlay controls, with
// a spinner while the engine opens or buffers and a short text when playback failed. Playback starts
// when the picture first shows; the knobs act on the engine player.
Item {
    id: root

    required property var player
    required property url url
    property real volume: 1.0
    property real speed: 1.0
    property real low: 0
    property real mid: 0
    property real high: 0
    property bool fillScreen: false

    onVolumeChanged: surface.applyVolume(volume)
    onSpeedChanged: surface.applySpeed(speed)
    onLowChanged: surface.applyEqualizer(low, mid, high)
    onMidChanged: surface.applyEqualizer(low, mid, high)
    onHighChanged: surface.applyEqualizer(low, mid, high)
    onFillScreenChanged: surface.applyFill(fillScreen)

    VLCVideoSurfaceModel {
        id: surface
        objectName: "surfaceModel"
        player: root.player
        url: root.url
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    PiPVideoView {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        player: root.player
        Component.onCompleted: surface.start()
        onOutputRefused: surface.videoRefused()
    }

    BusyIndicator {
        objectName: "spinner"
        anchors.centerIn: parent
        running: surface.isBusy
        visible: surface.isBusy
        scale: 1.5
        palette.dark: Theme.amber
    }

    Text {
        objectName: "failure"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: 32; rightMargin: 32 }
        visible: surface.hasFailed
        text: qsTr("This file couldn't be played. It may be damaged or use a format this app can't read yet.")
        font: Theme.subheadline
        color: Theme.white(1, 0.75)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    ZIVOVideoChrome {
        objectName: "chrome"
        anchors.fill: parent
        title: surface.title
        isPlaying: surface.isPlaying
        currentSeconds: surface.currentSeconds
        totalSeconds: surface.totalSeconds
        volume: root.volume
        speed: root.speed
        low: root.low
        mid: root.mid
        high: root.high
        fillScreen: root.fillScreen
        onTogglePlay: surface.togglePlay()
        onSkip: (seconds) => surface.skip(seconds)
        onSeek: (seconds) => surface.seek(seconds)
        onVolumeMoved: (value) => root.volume = value
        onSpeedMoved: (value) => root.speed = value
        onLowMoved: (value) => root.low = value
        onMidMoved: (value) => root.mid = value
        onHighMoved: (value) => root.high = value
        onFillScreenToggled: root.fillScreen = !root.fillScreen

        ZIVOChip {
            objectName: "pipButton"
            visible: picture.pipController !== null && picture.pipController.isPossible
            symbol: "pip.enter"
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Picture in Picture")
            TapHandler { onTapped: picture.pipController.toggle() }
        }
        ChipMenu {
            objectName: "audioMenu"
            visible: surface.audioTracks.length >= 2
            symbol: "speaker.wave.2"
            accessibleName: qsTr("Audio track")
            options: surface.audioTracks
            onChosen: (id) => surface.selectAudioTrack(id)
        }
        ChipMenu {
            objectName: "subtitleMenu"
            visible: surface.subtitleTracks.length > 0
            symbol: "captions.bubble"
            accessibleName: qsTr("Subtitles")
            options: surface.subtitleTracks
            offText: qsTr("Off")
            offChecked: surface.subtitlesOff
            onChosen: (id) => surface.selectSubtitleTrack(id)
        }
    }
}
