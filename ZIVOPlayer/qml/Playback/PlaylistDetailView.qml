import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// One playlist's tracks: play them in order or shuffled, play from a track, queue single tracks, remove
// and reorder them. Everything shown is found again in the library by the playlist's id, so a deleted
// playlist leaves only the background (and the mini player bar).
Item {
    id: root

    // The playlist's id (a QUuid or its text).
    property var playlistID
    required property QtObject library
    required property AudioPlayerEngine engine
    required property ThumbnailCache thumbnails

    // Its mini player bar was clicked: the host shows the now-playing screen.
    signal openPlayer()

    PlaylistDetailModel {
        id: playlist
        engine: root.engine
        library: root.library
        playlistID: root.playlistID
    }

    ScreenBackground { anchors.fill: parent }

    component HeaderButton: AbstractButton {
        id: headerButton
        required property string symbol
        required property bool filled

        // The two share the row equally, whatever their titles.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        topPadding: 11
        bottomPadding: 11
        opacity: enabled ? 1 : 0.45
        font: Theme.headline
        background: Rectangle {
            radius: height / 2
            color: headerButton.filled ? Theme.amber : Theme.white(1, 0.1)
        }
        contentItem: Item {
            implicitWidth: label.implicitWidth
            implicitHeight: label.implicitHeight

            Row {
                id: label
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    name: headerButton.symbol
                    size: headerButton.font.pixelSize
                    color: headerButton.filled ? "black" : "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: headerButton.text
                    font: headerButton.font
                    color: headerButton.filled ? "black" : "white"
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    component MenuEntry: MenuItem {
        id: entry
        required property string symbol
        contentItem: Row {
            spacing: 8
            Icon { name: entry.symbol; size: 15; anchors.verticalCenter: parent.verticalCenter }
            Text { text: entry.text; font: Theme.body; color: Theme.primaryText; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The navigation bar: back to the library, and the playlist's name.
        Item {
            Layout.fillWidth: true
            implicitHeight: 44

            AbstractButton {
                objectName: "back"
                visible: root.StackView.view !== null
                width: 44
                height: 44
                contentItem: Icon { name: "chevron.left"; size: 20; color: Theme.amber }
                Accessible.name: qsTr("Back")
                onClicked: root.StackView.view.pop()
            }

            Text {
                objectName: "navigationTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * 56)
                visible: playlist.exists
                text: playlist.name
                font: Theme.headline
                color: Theme.primaryText
                elide: Text.ElideRight
            }
        }

        ColumnLayout {
            objectName: "content"
            visible: playlist.exists
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 10
                Layout.bottomMargin: 10

                HeaderButton {
                    objectName: "play"
                    text: qsTr("Play")
                    symbol: "play.fill"
                    filled: true
                    enabled: playlist.tracks.count > 0
                    onClicked: playlist.play(false)
                }

                HeaderButton {
                    objectName: "shuffle"
                    text: qsTr("Shuffle")
                    symbol: "shuffle"
                    filled: false
                    enabled: playlist.tracks.count > 0
                    onClicked: playlist.play(true)
                }
            }

            ColumnLayout {
                objectName: "emptyState"
                visible: playlist.tracks.count === 0
                spacing: 10
                Layout.fillWidth: true
                Layout.fillHeight: true

                Item { Layout.fillHeight: true }
                Text {
                    text: qsTr("This playlist is empty")
                    font: Theme.systemFont(Theme.title3.pixelSize, Font.Bold)
                    color: Theme.primaryText
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: qsTr("Use the ⋯ menu on any song in your library and choose Add to Playlist.")
                    font: Theme.subheadline
                    color: Theme.white(1, 0.55)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 36
                    Layout.rightMargin: 36
                }
                Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
            }

            ReorderableList {
                id: tracks
                objectName: "tracks"
                visible: playlist.tracks.count > 0
                model: playlist.tracks
                Layout.fillHeight: true
                Layout.fillWidth: true
                Layout.maximumWidth: 900
                Layout.alignment: Qt.AlignHCenter
                onActivated: (row) => playlist.playFrom(row)
                onRemoveRequested: (row) => playlist.remove(row)
                onMoveRequested: (row, destination) => playlist.move(row, destination)

                delegate: ReorderableRow {
                    id: track
                    required property var item
                    required property string title
                    required property bool isCurrent

                    list: tracks
                    text: title
                    current: isCurrent
                    playing: root.engine.isPlaying
                    topPadding: 6
                    bottomPadding: 6

                    RowLayout {
                        anchors.fill: parent
                        spacing: 12

                        ThumbnailView {
                            item: track.item
                            thumbnails: root.thumbnails
                        }
                        Text {
                            text: track.title
                            font: Theme.systemFont(Theme.body.pixelSize, Font.Medium)
                            color: Theme.primaryText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Layout.fillWidth: true
                        }
                        PlayingMarker {
                            objectName: "playingMarker"
                            visible: track.current
                            isPlaying: track.playing
                        }
                    }

                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: menu.popup()
                    }

                    Menu {
                        id: menu
                        MenuEntry {
                            text: qsTr("Play Next")
                            symbol: "text.insert"
                            onTriggered: playlist.playNext(track.index)
                        }
                        MenuEntry {
                            text: qsTr("Add to Queue")
                            symbol: "text.append"
                            onTriggered: playlist.addToQueue(track.index)
                        }
                    }
                }
            }
        }

        Item {
            visible: !playlist.exists
            Layout.fillHeight: true
        }

        MiniPlayerBar {
            objectName: "miniPlayer"
            visible: root.engine.hasCurrentItem
            engine: root.engine
            Layout.fillWidth: true
            onOpen: root.openPlayer()
        }
    }
}
