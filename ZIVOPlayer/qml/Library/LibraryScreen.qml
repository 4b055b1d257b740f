import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// The library: the bar with settings, "Select" and "+", the segmented filter, then the items of the
// filter's kind or the playlists (or what shows when there are none), and at the bottom the selection
// bar in selection mode and the mini player while a track is current.
Page {
    id: screen

    required property LibraryView view
    required property ThumbnailCache thumbnails
    // A playlist row was clicked: its screen should show.
    signal playlistActivated(var playlistID)
    signal settingsRequested()

    background: null

    header: NavigationBar {
        title: qsTr("ZIVO Player")

        leading: SymbolButton {
            objectName: "settingsButton"
            symbol: "gearshape"
            accessibleName: qsTr("Settings")
            onClicked: screen.settingsRequested()
        }

        Button {
            objectName: "selectButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: screen.view.showsSelectButton
            flat: true
            focusPolicy: Qt.NoFocus
            text: screen.view.selecting ? qsTr("Done") : qsTr("Select")
            onClicked: screen.view.toggleSelecting()
            contentItem: Text {
                text: parent.text
                font: screen.view.selecting ? Theme.headline : Theme.body
                color: Theme.amber
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: null
        }

        SymbolButton {
            id: addButton
            objectName: "addButton"
            symbol: "plus"
            color: Theme.amber
            accessibleName: screen.view.showingPlaylists ? qsTr("New Playlist") : qsTr("Add files")
            onClicked: (screen.view.showingPlaylists ? playlistsMenu : importMenu).popup(addButton, 0, addButton.height)
        }
    }

    // Files and folders cannot be picked in one go here: the import offers the two.
    SymbolMenu {
        id: importMenu
        objectName: "importMenu"
        SymbolMenuItem {
            objectName: "importFiles"
            text: qsTr("Add Files…")
            symbol: "plus"
            onTriggered: screen.view.startImport(false)
        }
        SymbolMenuItem {
            objectName: "importFolder"
            text: qsTr("Add Folder as Playlist…")
            symbol: "folder.badge.plus"
            onTriggered: screen.view.startImport(true)
        }
    }

    SymbolMenu {
        id: playlistsMenu
        objectName: "playlistsMenu"
        SymbolMenuItem {
            objectName: "addFolderAsPlaylist"
            text: qsTr("Add Folder as Playlist…")
            symbol: "folder.badge.plus"
            onTriggered: screen.view.startImport(true)
        }
        SymbolMenuItem {
            objectName: "newEmptyPlaylist"
            text: qsTr("New Empty Playlist…")
            symbol: "plus"
            onTriggered: screen.view.newEmptyPlaylist()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: filterBar
            objectName: "filterBar"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            Accessible.name: qsTr("Show")
            currentIndex: screen.view.filterIndex
            onCurrentIndexChanged: screen.view.filterIndex = currentIndex
            padding: 2
            spacing: 2

            background: Rectangle {
                radius: 8
                color: Theme.white(1, 0.08)
            }

            Repeater {
                model: screen.view.filterTitles

                TabButton {
                    required property string modelData
                    required property int index
                    objectName: "filter" + index
                    text: modelData
                    focusPolicy: Qt.NoFocus
                    contentItem: Text {
                        text: parent.text
                        font: parent.checked ? Theme.headline : Theme.body
                        color: Theme.primaryText
                        opacity: parent.checked ? 1 : 0.75
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    background: Rectangle {
                        implicitHeight: 26
                        radius: 6
                        color: parent.checked ? Theme.white(1, 0.22) : "transparent"
                    }
                }
            }
        }

        // A folder walk that runs for more than half a second says how far it has come.
        RowLayout {
            objectName: "folderProgress"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            visible: progressText.text.length > 0
            spacing: 8

            BusyIndicator {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                padding: 0
                running: parent.visible
            }
            Text {
                id: progressText
                Layout.fillWidth: true
                text: screen.view.library ? screen.view.library.folderProgress : ""
                font: Theme.footnote
                color: Theme.secondaryText
                elide: Text.ElideMiddle
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: itemList
                objectName: "itemList"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 900)
                height: parent.height
                visible: !screen.view.showingPlaylists && screen.view.visibleCount > 0
                clip: true
                spacing: 1
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                model: screen.view.rows
                ScrollBar.vertical: ScrollBar {}

                delegate: LibraryItemRow {
                    width: itemList.width
                    view: screen.view
                    thumbnails: screen.thumbnails
                }
            }

            ListView {
                id: playlistList
                objectName: "playlistList"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 900)
                height: parent.height
                visible: screen.view.showingPlaylists && screen.view.hasPlaylists
                clip: true
                spacing: 1
                boundsBehavior: Flickable.StopAtBounds
                model: screen.view.playlistRows
                ScrollBar.vertical: ScrollBar {}

                delegate: PlaylistRow {
                    width: playlistList.width
                    view: screen.view
                    onActivated: playlistID => screen.playlistActivated(playlistID)
                }
            }

            EmptyStateView {
                id: emptyLibrary
                objectName: "emptyLibrary"
                anchors.fill: parent
                visible: !screen.view.showingPlaylists && screen.view.visibleCount === 0
                symbol: "waveform.circle"
                title: screen.view.emptyTitle
                message: qsTr("Add music, videos or photos from the Files app. Nothing is uploaded and no account is needed.")
                actionTitle: qsTr("Add files")
                actionSymbol: "plus"
                onActionClicked: importMenu.popup(emptyLibrary.actionButton, 0, emptyLibrary.actionButton.height)
            }

            EmptyStateView {
                objectName: "emptyPlaylists"
                anchors.fill: parent
                visible: screen.view.showingPlaylists && !screen.view.hasPlaylists
                symbol: "music.note.list"
                title: qsTr("No playlists yet")
                message: qsTr("Pick a folder and it becomes a playlist, or make one from the ⋯ menu on any song.")
                actionTitle: qsTr("Add Folder as Playlist…")
                actionSymbol: "folder.badge.plus"
                secondaryTitle: qsTr("New Empty Playlist…")
                secondarySymbol: "plus"
                onActionClicked: screen.view.startImport(true)
                onSecondaryClicked: screen.view.newEmptyPlaylist()
            }
        }

        Column {
            id: bottomBar
            objectName: "bottomBar"
            Layout.fillWidth: true
            spacing: 0

            SelectionBar {
                objectName: "selectionBar"
                width: parent.width
                visible: screen.view.selecting
                view: screen.view
            }

            MiniPlayerBar {
                objectName: "miniPlayer"
                width: parent.width
                visible: screen.view.engine.hasCurrentItem
                engine: screen.view.engine
                onOpen: screen.view.showingNowPlaying = true
            }
        }
    }
}
