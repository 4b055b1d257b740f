import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// The full-window player: the current track's artwork, title and artist, the scope and level meter,
// the position, the transport, the volume, speed and equaliser knobs, and the signature. It opens the
// "Up Next" sheet, and closes with its chevron or the Escape key (in any window of the program) while
// the sheet is not open.
Item {
    id: root

    required property AudioPlayerEngine engine
    required property QtObject library

    // The close button or Escape: the host hides the screen.
    signal closeRequested()

    readonly property color amber: Theme.amber
    readonly property color blue: Qt.rgba(0.55, 0.68, 0.95, 1)
    readonly property bool showingQueue: queueSheet.visible
    readonly property real artworkMinimum: 110
    readonly property real scopeMinimum: 56
    readonly property real squeezableHeight: (150 - artworkMinimum) + (100 - scopeMinimum)

    NowPlayingModel {
        id: nowPlaying
        engine: root.engine
    }

    EscapeHandler {
        active: root.visible
        onPressed: root.closeRequested()
    }

    ScreenBackground { anchors.fill: parent }

    component SymbolButton: AbstractButton {
        id: symbolButton
        required property string symbol
        property real symbolSize: 20
        property color symbolColor: Theme.primaryText
        contentItem: Icon { name: symbolButton.symbol; size: symbolButton.symbolSize; color: symbolButton.symbolColor }
    }

    Flickable {
        id: scroller
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 24
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            width: Math.max(0, Math.min(640, scroller.width) - 2 * 22)
            // A window too short for the whole screen takes height from the artwork and the scope, down
            // to their minimums, before the screen scrolls; a taller one leaves every part its size.
            height: Math.min(implicitHeight, Math.max(implicitHeight - root.squeezableHeight, scroller.height - 24))
            spacing: 18

            // Header.
            RowLayout {
                Layout.fillWidth: true

                SymbolButton {
                    objectName: "close"
                    symbol: "chevron.down"
                    symbolColor: Theme.white(1, 0.7)
                    implicitWidth: 44
                    implicitHeight: 44
                    Accessible.name: qsTr("Close player")
                    onClicked: root.closeRequested()
                }
                Item { Layout.fillWidth: true }
                Text {
                    text: qsTr("NOW PLAYING")
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.5
                    color: Theme.white(1, 0.4)
                }
                Item { Layout.fillWidth: true }
                SymbolButton {
                    objectName: "queueButton"
                    symbol: "list.bullet"
                    symbolSize: 18
                    symbolColor: Theme.white(1, 0.7)
                    implicitWidth: 44
                    implicitHeight: 44
                    Accessible.name: qsTr("Up Next")
                    onClicked: queueSheet.open()
                }
            }

            // Artwork and titles.
            ColumnLayout {
                spacing: 8
                Layout.fillWidth: true

                // The artwork's square is as high as the layout leaves it.
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: root.artworkMinimum
                    Layout.maximumHeight: 150
                    Layout.preferredHeight: 150

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.height
                        height: parent.height

                        SoftShadow {
                            anchors.fill: parent
                            anchors.margins: -margin
                            color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.2)
                            blur: 12
                            cornerRadius: 18
                        }
                        ArtworkView {
                            id: artwork
                            objectName: "artwork"
                            anchors.fill: parent
                            image: root.engine.artwork
                            cornerRadius: 18
                        }
                        Icon {
                            objectName: "artworkPlaceholder"
                            anchors.centerIn: parent
                            visible: !artwork.hasImage
                            name: "waveform"
                            size: 46
                            color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.7)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.3)
                        }
                    }
                }

                Text {
                    objectName: "title"
                    text: root.engine.displayTitle
                    font: Theme.systemFont(Theme.title3.pixelSize, Font.Bold)
                    color: Theme.primaryText
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "artist"
                    visible: root.engine.hasArtist
                    text: root.engine.artist
                    font: Theme.subheadline
                    color: Theme.white(1, 0.55)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }

            OscilloscopeView {
                objectName: "scope"
                leftSamples: root.engine.leftSamples
                rightSamples: root.engine.rightSamples
                color: root.amber
                isActive: root.engine.isPlaying
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: root.scopeMinimum
                Layout.maximumHeight: 100
                Layout.preferredHeight: 100

                Text {
                    objectName: "scopeUnavailable"
                    anchors.centerIn: parent
                    width: parent.width - 2 * 24
                    visible: root.engine.usingVLC
                    text: qsTr("Oscilloscope not available for this format")
                    font: Theme.footnote
                    color: Theme.white(1, 0.45)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            LevelMeterView {
                objectName: "meter"
                level: root.engine.level
                segments: 20
                Layout.fillWidth: true
            }

            // Position.
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Slider {
                    id: position
                    objectName: "position"
                    from: 0
                    to: nowPlaying.sliderMaximum
                    value: nowPlaying.shownPosition
                    live: true
                    Layout.fillWidth: true
                    Accessible.name: qsTr("Position")
                    onMoved: nowPlaying.setScrubValue(value)
                    onPressedChanged: pressed ? nowPlaying.beginScrub() : nowPlaying.endScrub()

                    background: Rectangle {
                        x: position.leftPadding
                        y: position.topPadding + (position.availableHeight - height) / 2
                        width: position.availableWidth
                        height: 4
                        radius: 2
                        color: Theme.white(1, 0.18)
                        // In whole pixels, as the handle: a position tick that moves neither draws no frame.
                        Rectangle {
                            width: Math.round(position.visualPosition * parent.width)
                            height: parent.height
                            radius: 2
                            color: root.amber
                        }
                    }
                    handle: Rectangle {
                        x: position.leftPadding + Math.round(position.visualPosition * (position.availableWidth - width))
                        y: position.topPadding + (position.availableHeight - height) / 2
                        width: 14
                        height: 14
                        radius: 7
                        color: position.pressed ? Theme.white(0.85) : "white"
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "elapsed"
                        text: nowPlaying.elapsedText
                        font: Theme.systemFont(12, Font.Medium, true)
                        color: Theme.white(1, 0.5)
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "remaining"
                        text: nowPlaying.remainingText
                        font: Theme.systemFont(12, Font.Medium, true)
                        color: Theme.white(1, 0.5)
                    }
                }
            }

            // Transport.
            RowLayout {
                spacing: 26
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                Layout.bottomMargin: 4

                SymbolButton {
                    objectName: "shuffle"
                    symbol: "shuffle"
                    symbolColor: root.engine.shuffle ? root.amber : Theme.white(1, 0.45)
                    Accessible.name: root.engine.shuffle ? qsTr("Shuffle on") : qsTr("Shuffle off")
                    onClicked: root.engine.shuffle = !root.engine.shuffle
                }
                SymbolButton {
                    objectName: "previous"
                    symbol: "backward.fill"
                    symbolSize: 26
                    Accessible.name: qsTr("Previous")
                    onClicked: root.engine.previous()
                }
                AbstractButton {
                    objectName: "playPause"
                    implicitWidth: 68
                    implicitHeight: 68
                    Accessible.name: root.engine.isPlaying ? qsTr("Pause") : qsTr("Play")
                    onClicked: root.engine.isPlaying ? root.engine.pause() : root.engine.play()
                    contentItem: Item {
                        SoftShadow {
                            anchors.fill: parent
                            anchors.margins: -margin
                            color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.5)
                            blur: 10
                            cornerRadius: 34
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: root.amber
                        }
                        Icon {
                            anchors.centerIn: parent
                            name: root.engine.isPlaying ? "pause.fill" : "play.fill"
                            size: 28
                            color: "black"
                        }
                    }
                }
                SymbolButton {
                    objectName: "next"
                    symbol: "forward.fill"
                    symbolSize: 26
                    Accessible.name: qsTr("Next")
                    onClicked: root.engine.next()
                }
                SymbolButton {
                    objectName: "repeat"
                    symbol: nowPlaying.repeatSymbol
                    symbolColor: nowPlaying.repeatIsOn ? root.amber : Theme.white(1, 0.45)
                    Accessible.name: nowPlaying.repeatLabel
                    onClicked: nowPlaying.cycleRepeat()
                }
            }

            AdaptiveKnobRow {
                id: knobs
                objectName: "knobs"
                maxDiameter: 88
                Layout.fillWidth: true
                Layout.topMargin: 6

                SynthKnob {
                    objectName: "volumeKnob"
                    label: qsTr("Vol")
                    value: root.engine.volume
                    from: 0
                    to: 1
                    color: root.amber
                    displayText: nowPlaying.volumeText
                    diameter: knobs.diameter
                    onMoved: (value) => root.engine.volume = value
                }
                SynthKnob {
                    objectName: "speedKnob"
                    label: qsTr("Speed")
                    value: root.engine.speed
                    from: 0.5
                    to: 2
                    color: root.blue
                    displayText: nowPlaying.speedText
                    doubleTapValue: 1.0
                    diameter: knobs.diameter
                    onMoved: (value) => root.engine.speed = value
                }
                SynthKnob {
                    objectName: "lowKnob"
                    label: qsTr("Low")
                    value: root.engine.low
                    from: -12
                    to: 12
                    color: root.blue
                    displayText: nowPlaying.lowText
                    doubleTapValue: 0
                    diameter: knobs.diameter
                    onMoved: (value) => root.engine.low = value
                }
                SynthKnob {
                    objectName: "midKnob"
                    label: qsTr("Mid")
                    value: root.engine.mid
                    from: -12
                    to: 12
                    color: root.blue
                    displayText: nowPlaying.midText
                    doubleTapValue: 0
                    diameter: knobs.diameter
                    onMoved: (value) => root.engine.mid = value
                }
                SynthKnob {
                    objectName: "highKnob"
                    label: qsTr("High")
                    value: root.engine.high
                    from: -12
                    to: 12
                    color: root.blue
                    displayText: nowPlaying.highText
                    doubleTapValue: 0
                    diameter: knobs.diameter
                    onMoved: (value) => root.engine.high = value
                }
            }

            SignatureView {
                size: 22
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
            }
        }
    }

    Popup {
        id: queueSheet
        objectName: "queueSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(root.width, Math.max(420, root.width - 120))
        height: Math.min(root.height, Math.max(440, root.height - 80))
        modal: true
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: "black"; border.width: 1; border.color: Theme.white(1, 0.12) }
        padding: 1

        QueueView {
            anchors.fill: parent
            engine: root.engine
            library: root.library
            onDismissed: queueSheet.close()
        }

        EscapeHandler {
            active: queueSheet.visible
            onPressed: queueSheet.close()
        }
    }
}
