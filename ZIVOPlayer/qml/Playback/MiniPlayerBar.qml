import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// The strip at the bottom of the library and playlist screens that keeps the current track in reach:
// its title and artist, Play/Pause and Next. A click anywhere else on it opens the now-playing screen.
AbstractButton {
    id: bar

    required property AudioPlayerEngine engine

    // The bar itself was clicked: the host shows the now-playing screen.
    signal open()

    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    onClicked: open()

    background: Rectangle {
        color: Theme.ultraThinMaterial

        // The hairline that parts the bar from the content above it.
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.35)
        }
    }

    contentItem: RowLayout {
        spacing: 12

        Icon {
            name: "waveform"
            size: Theme.body.pixelSize
            color: Theme.amber
        }

        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true

            Text {
                objectName: "title"
                text: bar.engine.displayTitle
                font: Theme.systemFont(Theme.subheadline.pixelSize, Font.DemiBold)
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }

            Text {
                objectName: "artist"
                visible: bar.engine.hasArtist
                text: bar.engine.artist
                font: Theme.caption
                color: Theme.white(1, 0.55)
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }

        AbstractButton {
            objectName: "playPause"
            implicitWidth: 40
            implicitHeight: 40
            contentItem: Icon {
                objectName: "playPauseSymbol"
                name: bar.engine.isPlaying ? "pause.fill" : "play.fill"
                size: 20
            }
            Accessible.name: bar.engine.isPlaying ? qsTr("Pause") : qsTr("Play")
            onClicked: bar.engine.isPlaying ? bar.engine.pause() : bar.engine.play()
        }

        AbstractButton {
            objectName: "next"
            implicitWidth: 40
            implicitHeight: 40
            contentItem: Icon { name: "forward.fill"; size: 18 }
            Accessible.name: qsTr("Next")
            onClicked: bar.engine.next()
        }
    }
}
