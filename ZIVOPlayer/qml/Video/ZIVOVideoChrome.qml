import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The overlay both video surfaces lay over the picture: a title bar, and a floating panel with the
// position slider, the transport buttons, the fill toggle, the surface's own chips and five knobs.
// It plays nothing itself: it shows what the surface hands it and reports what the user does.
Item {
    id: root

    required property string title
    required property bool isPlaying
    required property real currentSeconds
    required property real totalSeconds
    required property real volume
    required property real speed
    required property real low
    required property real mid
    required property real high
    required property bool fillScreen
    property real knobDiameter: 60
    // The chips at the right end of the transport row.
    default property alias trailing: trailingRow.data
    readonly property alias controlsVisible: state.controlsVisible
    readonly property real shownSeconds: state.scrubbing ? state.scrubValue : currentSeconds

    signal togglePlay()
    signal skip(real seconds)
    signal seek(real seconds)
    signal volumeMoved(real value)
    signal speedMoved(real value)
    signal lowMoved(real value)
    signal midMoved(real value)
    signal highMoved(real value)
    signal fillScreenToggled()

    VideoChromeModel {
        id: state
        objectName: "chromeState"
        isPlaying: root.isPlaying
        menuOpen: trailingRow.menuOpen
    }

    // Any change of a knob's value restarts the hide timer.
    onVolumeChanged: state.scheduleHide()
    onSpeedChanged: state.scheduleHide()
    onLowChanged: state.scheduleHide()
    onMidChanged: state.scheduleHide()
    onHighChanged: state.scheduleHide()

    function toggleFullScreen() {
        state.toggleFullScreen(Window.window)
    }

    // Shown, they hide again after a while of playback.
    function showControls() {
        if (!state.controlsVisible)
            state.toggleControls()
    }

    // The picture: a click shows or hides the controls, a double click toggles full screen, a secondary
    // click opens the context menu.
    MouseArea {
        id: tapLayer
        objectName: "tapLayer"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                contextMenu.popup()
            else
                singleClick.restart()
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button !== Qt.LeftButton)
                return
            singleClick.stop()
            root.toggleFullScreen()
        }

        Timer {
            id: singleClick
            interval: Qt.styleHints.mouseDoubleClickInterval
            onTriggered: state.toggleControls()
        }

        Menu {
            id: contextMenu
            MenuItem {
                text: state.isFullScreen ? qsTr("Exit Full Screen") : qsTr("Enter Full Screen")
                onTriggered: root.toggleFullScreen()
            }
            MenuItem {
                text: root.isPlaying ? qsTr("Pause") : qsTr("Play")
                onTriggered: root.togglePlay()
            }
        }
    }

    Shortcut {
        sequence: "F"
        onActivated: root.toggleFullScreen()
    }
    Shortcut {
        sequence: "Space"
        onActivated: root.togglePlay()
    }

    Item {
        id: controls
        objectName: "controls"
        anchors.fill: parent
        opacity: state.controlsVisible ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

        // The title bar, on a shade that darkens the top of the picture.
        Item {
            id: titleBar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: titleText.implicitHeight + 20 + 26

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.7) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Text {
                id: titleText
                objectName: "title"
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 20; leftMargin: 52; rightMargin: 52 }
                text: root.title
                font: Theme.systemFont(Theme.subheadline.pixelSize, Font.DemiBold)
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Item {
            id: panel
            objectName: "panel"
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
            width: Math.min(720, parent.width - 28)
            height: panelColumn.implicitHeight + 14 + 16

            Rectangle {
                anchors.fill: parent
                radius: 26
                color: Qt.rgba(0, 0, 0, 0.62)
                border.width: 1
                border.color: Qt.alpha(Theme.amber, 0.3)
            }

            Column {
                id: panelColumn
                anchors { left: parent.left; right: parent.right; top: parent.top
                          leftMargin: 16; rightMargin: 16; topMargin: 14 }
                spacing: 14

                // Elapsed time, the position slider and the time left.
                Row {
                    id: timeRow
                    width: parent.width
                    spacing: 10

                    Text {
                        id: elapsed
                        objectName: "elapsed"
                        anchors.verticalCenter: parent.verticalCenter
                        text: state.timeText(root.shownSeconds)
                        font: Theme.systemFont(12, Font.Medium, true)
                        color: Theme.amber
                    }
                    Slider {
                        id: slider
                        objectName: "position"
                        anchors.verticalCenter: parent.verticalCenter
                        width: timeRow.width - elapsed.width - remaining.width - 2 * timeRow.spacing
                        from: 0
                        to: Math.max(1, root.totalSeconds)
                        // A drag does not break this binding (Qt 6.4): it follows the drag through the scrub value.
                        value: root.shownSeconds
                        palette.dark: Theme.amber
                        Accessible.name: qsTr("Position")
                        onPressedChanged: {
                            if (pressed) {
                                state.beginScrub(root.currentSeconds)
                                state.scrubTo(value)
                            } else {
                                root.seek(state.endScrub())
                            }
                        }
                        onMoved: state.scrubTo(value)
                    }
                    Text {
                        id: remaining
                        objectName: "remaining"
                        anchors.verticalCenter: parent.verticalCenter
                        text: state.remainingText(root.totalSeconds, root.shownSeconds)
                        font: Theme.systemFont(12, Font.Medium, true)
                        color: Theme.white(1, 0.55)
                    }
                }

                // The fill toggle, the transport buttons in the middle and the surface's chips.
                Item {
                    width: parent.width
                    height: transport.height

                    ZIVOChip {
                        objectName: "fillToggle"
                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                        symbol: root.fillScreen ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right"
                        Accessible.role: Accessible.Button
                        Accessible.name: root.fillScreen ? qsTr("Fit to screen") : qsTr("Fill screen")
                        TapHandler {
                            onTapped: {
                                root.fillScreenToggled()
                                state.scheduleHide()
                            }
                        }
                    }

                    Row {
                        id: transport
                        anchors.centerIn: parent
                        spacing: 26

                        TransportButton {
                            objectName: "back"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "gobackward.10"
                            accessibleName: qsTr("Back 10 seconds")
                            onTapped: {
                                root.skip(-10)
                                state.scheduleHide()
                            }
                        }
                        Item {
                            objectName: "playPause"
                            width: 64
                            height: 64
                            Accessible.role: Accessible.Button
                            Accessible.name: root.isPlaying ? qsTr("Pause") : qsTr("Play")

                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: Theme.amber
                            }
                            Icon {
                                anchors.centerIn: parent
                                name: root.isPlaying ? "pause.fill" : "play.fill"
                                size: 26
                                color: "black"
                            }
                            TapHandler {
                                onTapped: {
                                    root.togglePlay()
                                    state.scheduleHide()
                                }
                            }
                        }
                        TransportButton {
                            objectName: "forward"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "goforward.10"
                            accessibleName: qsTr("Forward 10 seconds")
                            onTapped: {
                                root.skip(10)
                                state.scheduleHide()
                            }
                        }
                    }

                    Row {
                        id: trailingRow
                        objectName: "trailing"
                        // A chip's menu is open (ChipMenu.menuOpen).
                        readonly property bool menuOpen: Array.from(children).some(chip => chip.menuOpen === true)
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        spacing: 10
                    }
                }

                AdaptiveKnobRow {
                    id: knobs
                    objectName: "knobs"
                    width: parent.width
                    maxDiameter: root.knobDiameter

                    SynthKnob {
                        objectName: "volumeKnob"
                        label: qsTr("Vol")
                        value: root.volume
                        from: 0
                        to: 1.5
                        color: Theme.amber
                        displayText: state.percentText(root.volume)
                        doubleTapValue: 1.0
                        diameter: knobs.diameter
                        onMoved: (value) => root.volumeMoved(value)
                    }
                    SynthKnob {
                        objectName: "speedKnob"
                        label: qsTr("Speed")
                        value: root.speed
                        from: 0.5
                        to: 2
                        color: Theme.blue
                        displayText: state.speedText(root.speed)
                        doubleTapValue: 1.0
                        diameter: knobs.diameter
                        onMoved: (value) => root.speedMoved(value)
                    }
                    SynthKnob {
                        objectName: "lowKnob"
                        label: qsTr("Low")
                        value: root.low
                        from: -12
                        to: 12
                        color: Theme.blue
                        displayText: state.decibelText(root.low)
                        doubleTapValue: 0
                        diameter: knobs.diameter
                        onMoved: (value) => root.lowMoved(value)
                    }
                    SynthKnob {
                        objectName: "midKnob"
                        label: qsTr("Mid")
                        value: root.mid
                        from: -12
                        to: 12
                        color: Theme.blue
                        displayText: state.decibelText(root.mid)
                        doubleTapValue: 0
                        diameter: knobs.diameter
                        onMoved: (value) => root.midMoved(value)
                    }
                    SynthKnob {
                        objectName: "highKnob"
                        label: qsTr("High")
                        value: root.high
                        from: -12
                        to: 12
                        color: Theme.blue
                        displayText: state.decibelText(root.high)
                        doubleTapValue: 0
                        diameter: knobs.diameter
                        onMoved: (value) => root.highMoved(value)
                    }
                }
            }
        }
    }

    component TransportButton: Item {
        id: button
        required property string symbol
        required property string accessibleName
        signal tapped()
        width: 32
        height: 32
        Accessible.role: Accessible.Button
        Accessible.name: accessibleName
        Icon {
            anchors.centerIn: parent
            name: button.symbol
            size: 24
            color: "white"
        }
        TapHandler { onTapped: button.tapped() }
    }
}
