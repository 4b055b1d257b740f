import QtQuick
import Kordo.PiP
import ZIVOPlayer

// One open video: its session decides how it plays, and the screen shows the video surface with the
// picture of the engine or of the platform or, when the file is gone, why nothing plays. The close
// button stops the session.
Item {
    id: root

    required property VideoWindowModel videoWindow
    readonly property alias session: session
    signal closeRequested()

    implicitWidth: 640
    implicitHeight: 420

    VideoSession {
        id: session
        objectName: "session"
    }

    Component.onCompleted: session.start(videoWindow.item)
    Component.onDestruction: session.stop()

    Connections {
        target: root.videoWindow
        function onReopened() { content.item?.startOverIfEnded?.() }
    }

    Loader {
        id: content
        objectName: "content"
        anchors.fill: parent
        sourceComponent: session.errorMessage ? missing : session.vlcPlayer && session.vlcURL.toString() ? engine : platform
    }

    Component {
        id: missing
        Rectangle {
            objectName: "missing"
            color: "black"
            Column {
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 12
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "film.stack"
                    size: 40
                    color: Theme.white(1, 0.5)
                }
                Text {
                    objectName: "message"
                    width: parent.width
                    text: session.errorMessage
                    font: Theme.subheadline
                    color: Theme.white(1, 0.75)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    // The engine's player fills through its aspect ratio.
    Component {
        id: engine
        ZIVOVideoSurface {
            model: session.engineModel
            onFillScreenChanged: session.engineModel.applyFill(fillScreen)
            picture: PiPVideoView {
                objectName: "picture"
                player: session.vlcPlayer
                Component.onCompleted: session.engineModel.start()
                onOutputRefused: session.engineModel.videoRefused()
            }
        }
    }

    // The platform's picture crops itself to fill; the sound server's outputs are chosen on this path alone.
    Component {
        id: platform
        ZIVOVideoSurface {
            id: platformSurface
            model: session.model
            picture: PlayerLayerView {
                objectName: "picture"
                model: session.model
                fill: platformSurface.fillScreen
            }

            ChipMenu {
                objectName: "outputMenu"
                symbol: "airplayaudio"
                accessibleName: qsTr("Audio output")
                options: session.model.audioOutputs
                onOpening: session.model.refreshAudioOutputs()
                onChosen: (id) => session.model.selectAudioOutput(id)
            }
        }
    }

    Item {
        objectName: "closeButton"
        x: 14
        y: 14
        width: 38
        height: 38
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Close video")

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.55)
        }
        Icon {
            anchors.centerIn: parent
            name: "xmark"
            size: 15
            font.bold: true
            color: "white"
        }
        TapHandler {
            onTapped: {
                session.stop()
                root.closeRequested()
            }
        }
    }
}
