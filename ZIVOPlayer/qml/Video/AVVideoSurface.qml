import QtQuick
import ZIVOPlayer

// The platform player's picture under the overlay controls, with its audio and subtitle menus and
// the output chip. The knobs act on the player's rate and on the equaliser tap; the player's own
// volume stays as it is.
Item {
    id: root

    required property AVVideoModel model
    required property string title
    property real volume: 1.0
    property real speed: 1.0
    property real low: 0
    property real mid: 0
    property real high: 0
    property bool fillScreen: false

    onVolumeChanged: model.applyVolume(volume)
    onSpeedChanged: model.applySpeed(speed)
    onLowChanged: model.applyBands(low, mid, high)
    onMidChanged: model.applyBands(low, mid, high)
    onHighChanged: model.applyBands(low, mid, high)

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    PlayerLayerView {
        objectName: "picture"
        anchors.fill: parent
        model: root.model
        fill: root.fillScreen
    }

    ZIVOVideoChrome {
        objectName: "chrome"
        anchors.fill: parent
        title: root.title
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

        ChipMenu {
            objectName: "audioMenu"
            visible: root.model.audioOptions.length >= 2
            symbol: "speaker.wave.2"
            accessibleName: qsTr("Audio track")
            options: root.model.audioOptions
            onChosen: (id) => root.model.selectAudioOption(id)
        }
        ChipMenu {
            objectName: "subtitleMenu"
            visible: root.model.subtitleOptions.length > 0
            symbol: "captions.bubble"
            accessibleName: qsTr("Subtitles")
            options: root.model.subtitleOptions
            offText: qsTr("Off")
            offChecked: root.model.subtitlesOff
            onChosen: (id) => root.model.selectSubtitleOption(id)
        }
        ChipMenu {
            objectName: "outputMenu"
            symbol: "airplayaudio"
            accessibleName: qsTr("Audio output")
            options: root.model.audioOutputs
            onOpening: root.model.refreshAudioOutputs()
            onChosen: (id) => root.model.selectAudioOutput(id)
        }
    }
}
