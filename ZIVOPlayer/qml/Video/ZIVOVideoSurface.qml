import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A video's picture under the overlay controls on either path, with a spinner while the player opens
// or buffers, a short text when playback failed, and the audio and subtitle menus. The knobs act on
// the model. The path gives the picture and any chips of its own, which follow the track menus.
Item {
    id: root

    required property VideoModel model
    // The path's picture; it fills the surface and paints all of it, black where no video shows.
    required property Component picture
    default property alias chips: chrome.trailing
    property real volume: 1.0
    property real speed: 1.0
    property real low: 0
    property real mid: 0
    property real high: 0
    property bool fillScreen: false

    onVolumeChanged: model.applyVolume(volume)
    onSpeedChanged: model.applySpeed(speed)
    onLowChanged: model.applyEqualizer(low, mid, high)
    onMidChanged: model.applyEqualizer(low, mid, high)
    onHighChanged: model.applyEqualizer(low, mid, high)

    // Opened again once it has ended: it plays again from its start, under the controls.
    function startOverIfEnded() {
        if (model.startOverIfEnded())
            chrome.showControls()
    }

    Loader {
        id: pictureLoader
        anchors.fill: parent
        sourceComponent: root.picture
    }

    BusyIndicator {
        objectName: "spinner"
        anchors.centerIn: parent
        running: root.model.isBusy
        visible: root.model.isBusy
        scale: 1.5
        palette.dark: Theme.amber
    }

    Text {
        objectName: "failure"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: 32; rightMargin: 32 }
        visible: root.model.hasFailed
        text: qsTr("This file couldn't be played. It may be damaged or use a format this app can't read yet.")
        font: Theme.subheadline
        color: Theme.white(1, 0.75)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    ZIVOVideoChrome {
        id: chrome
        objectName: "chrome"
        anchors.fill: parent
        title: root.model.title
        isPlaying: root.model.isPlaying
        currentSeconds: root.model.currentSeconds
        totalSeconds: root.model.totalSeconds
        volume: root.volume
        speed: root.speed
        low: root.low
        mid: root.mid
        high: root.high
        fillScreen: root.fillScreen
        onTogglePlay: root.model.togglePlay()
        onSkip: (seconds) => root.model.skip(seconds)
        onSeek: (seconds) => root.model.seek(seconds)
        onVolumeMoved: (value) => root.volume = value
        onSpeedMoved: (value) => root.speed = value
        onLowMoved: (value) => root.low = value
        onMidMoved: (value) => root.mid = value
        onHighMoved: (value) => root.high = value
        onFillScreenToggled: root.fillScreen = !root.fillScreen

        // Offered by a picture that can go into Picture in Picture, while the video can be played.
        ZIVOChip {
            objectName: "pipButton"
            visible: (pictureLoader.item?.pipController?.isPossible ?? false) && !root.model.hasFailed
            symbol: "pip.enter"
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Picture in Picture")
            TapHandler { onTapped: pictureLoader.item.pipController.toggle() }
        }
        ChipMenu {
            objectName: "audioMenu"
            visible: root.model.audioTracks.length >= 2
            symbol: "speaker.wave.2"
            accessibleName: qsTr("Audio track")
            options: root.model.audioTracks
            onChosen: (id) => root.model.selectAudioTrack(id)
        }
        ChipMenu {
            objectName: "subtitleMenu"
            visible: root.model.subtitleTracks.length > 0
            symbol: "captions.bubble"
            accessibleName: qsTr("Subtitles")
            options: root.model.subtitleTracks
            offText: qsTr("Off")
            offChecked: root.model.subtitlesOff
            onChosen: (id) => root.model.selectSubtitleTrack(id)
        }
    }
}
