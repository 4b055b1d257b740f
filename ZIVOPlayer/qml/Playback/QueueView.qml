import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// The "Up Next" sheet: the player's queue with its current track marked. A click plays a track; the
// other tracks can be removed, any track moved, and the whole queue saved as a new playlist.
Item {
    id: root

    required property AudioPlayerEngine engine
    required property QtObject library

    // "Done": the presenter closes the sheet.
    signal dismissed()

    implicitWidth: 420
    implicitHeight: 440

    QueueModel {
        id: queue
        engine: root.engine
        library: root.library
    }

    ScreenBackground { anchors.fill: parent }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The sheet's toolbar: the cancellation action leads, the confirmation action ends it.
        Item {
            Layout.fillWidth: true
            implicitHeight: 48

            // A toolbar button shows its symbol; its title is its tooltip and its accessible name.
            AbstractButton {
                id: saveButton
                objectName: "saveAsPlaylist"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                enabled: queue.canSave
                opacity: enabled ? 1 : 0.4
                padding: 6
                text: qsTr("Save as Playlist")
                hoverEnabled: true
                contentItem: Icon { name: "music.note.list"; size: 17; color: Theme.amber }
                Accessible.name: text
                onClicked: {
                    newPlaylist.fieldText = ""
                    newPlaylist.open()
                }

                HoverTip {
                    visible: saveButton.hovered
                    text: saveButton.text
                }
            }

            Text {
                anchors.centerIn: parent
                text: qsTr("Up Next")
                font: Theme.headline
                color: Theme.primaryText
            }

            AbstractButton {
                id: doneButton
                objectName: "done"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                padding: 6
                text: qsTr("Done")
                contentItem: Text {
                    text: doneButton.text
                    font: Theme.headline
                    color: Theme.amber
                }
                onClicked: root.dismissed()
            }
        }

        ReorderableList {
            id: rows
            objectName: "queue"
            model: queue.tracks
            Layout.fillWidth: true
            Layout.fillHeight: true
            onActivated: (row) => queue.play(row)
            onRemoveRequested: (row) => queue.remove(row)
            onMoveRequested: (row, destination) => queue.move(row, destination)

            delegate: ReorderableRow {
                id: entry
                required property string title
                required property bool isCurrent

                list: rows
                text: title
                current: isCurrent
                playing: root.engine.isPlaying
                deletable: !isCurrent
                topPadding: 8
                bottomPadding: 8

                RowLayout {
                    anchors.fill: parent
                    spacing: 12

                    Text {
                        text: Number(entry.index + 1).toLocaleString(Qt.locale(), "f", 0)
                        font: Theme.systemFont(13, Font.Medium, true)
                        color: Theme.white(1, 0.4)
                        horizontalAlignment: Text.AlignHCenter
                        Layout.preferredWidth: 26
                    }
                    Text {
                        text: entry.title
                        font: Theme.systemFont(Theme.body.pixelSize, entry.isCurrent ? Font.Bold : Font.Normal)
                        color: entry.isCurrent ? Theme.amber : Theme.primaryText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    PlayingMarker {
                        objectName: "playingMarker"
                        visible: entry.current
                        isPlaying: entry.playing
                    }
                }
            }
        }
    }

    AlertDialog {
        id: newPlaylist
        objectName: "newPlaylist"
        title: qsTr("New Playlist")
        hasField: true
        fieldPlaceholder: qsTr("Playlist name")
        buttons: [{ title: qsTr("Cancel"), role: "cancel" }, { title: qsTr("Create"), role: "default" }]
        onButtonClicked: index => {
            if (index === 1)
                queue.saveQueue(fieldText)
            close()
        }
    }
}
