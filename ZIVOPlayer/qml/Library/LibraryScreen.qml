import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// The library: the bar with settings, "Select" and "+", the segmented filter, then the items of the
// filter's kind or the playlists (or what shows when there are none), and at the bottom the selection
// bar in selection mode and the mini player while a track is current.
Page {
    id: screen

    required property LibraryScreenModel libraryScreenModel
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
            visible: screen.libraryScreenModel.showsSelectButton
            flat: true
            focusPolicy: Qt.NoFocus
            text: screen.libraryScreenModel.selecting ? qsTr("Done") : qsTr("Select")
            onClicked: screen.libraryScreenModel.toggleSelecting()
            contentItem: Text {
                text: parent.text
                font: screen.libraryScreenModel.selecting ? Theme.headline : Theme.body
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
            accessibleName: screen.libraryScreenModel.showingPlaylists ? qsTr("New Playlist") : qsTr("Add files")
            onClicked: (screen.libraryScreenModel.showingPlaylists ? playlistsMenu : importMenu)
                       .popup(addButton, 0, addButton.height)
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
            onTriggered: screen.libraryScreenModel.startImport(false)
        }
        SymbolMenuItem {
            objectName: "importFolder"
            text: qsTr("Add Folder as Playlist…")
            symbol: "folder.badge.plus"
            onTriggered: screen.libraryScreenModel.startImport(true)
        }
    }

    SymbolMenu {
        id: playlistsMenu
        objectName: "playlistsMenu"
        SymbolMenuItem {
            objectName: "addFolderAsPlaylist"
            text: qsTr("Add Folder as Playlist…")
            symbol: "folder.badge.plus"
            onTriggered: screen.libraryScreenModel.startImport(true)
        }
        SymbolMenuItem {
            objectName: "newEmptyPlaylist"
            text: qsTr("New Empty Playlist…")
            symbol: "plus"
            onTriggered: screen.libraryScreenModel.newEmptyPlaylist()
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
            currentIndex: screen.libraryScreenModel.filterIndex
            onCurrentIndexChanged: screen.libraryScreenModel.filterIndex = currentIndex
            padding: 2
            spacing: 2

            // The style's list of tabs with a highlight that never follows the current tab: the highlight
            // draws nothing, but following would grow it with the tabs at 400 px a second, a frame each time.
            contentItem: ListView {
                model: filterBar.contentModel
                currentIndex: filterBar.currentIndex
                spacing: filterBar.spacing
                orientation: ListView.Horizontal
                interactive: false
                highlightFollowsCurrentItem: false
            }

            background: Rectangle {
                radius: 8
                color: Theme.white(1, 0.08)
            }

            Repeater {
                model: screen.libraryScreenModel.filterTitles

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
                text: screen.libraryScreenModel.library ? screen.libraryScreenModel.library.folderProgress : ""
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
                visible: !screen.libraryScreenModel.showingPlaylists && screen.libraryScreenModel.visibleCount > 0
                clip: true
                spacing: 1
                reuseItems: true
                // No highlight is drawn: one following the current row would grow with the rows at 400 px a
                // second, a frame each time the list's width changes.
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                model: screen.libraryScreenModel.rows
                ScrollBar.vertical: ScrollBar {}

                delegate: LibraryItemRow {
                    width: itemList.width
                    libraryScreenModel: screen.libraryScreenModel
                    thumbnails: screen.thumbnails
                }
            }

            ListView {
                id: playlistList
                objectName: "playlistList"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 900)
                height: parent.height
                visible: screen.libraryScreenModel.showingPlaylists && screen.libraryScreenModel.hasPlaylists
                clip: true
                spacing: 1
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                model: screen.libraryScreenModel.playlistRows
                ScrollBar.vertical: ScrollBar {}

                delegate: PlaylistRow {
                    width: playlistList.width
                    libraryScreenModel: screen.libraryScreenModel
                    onActivated: playlistID => screen.playlistActivated(playlistID)
                }
            }

            EmptyStateView {
                id: emptyLibrary
                objectName: "emptyLibrary"
                anchors.fill: parent
                visible: !screen.libraryScreenModel.showingPlaylists && screen.libraryScreenModel.visibleCount === 0
                symbol: "waveform.circle"
                title: screen.libraryScreenModel.emptyTitle
                message: qsTr("Add music, videos or photos from the Files app. Nothing is uploaded and no account is needed.")
                actionTitle: qsTr("Add files")
                actionSymbol: "plus"
                onActionClicked: importMenu.popup(emptyLibrary.actionButton, 0, emptyLibrary.actionButton.height)
            }

            EmptyStateView {
                objectName: "emptyPlaylists"
                anchors.fill: parent
                visible: screen.libraryScreenModel.showingPlaylists && !screen.libraryScreenModel.hasPlaylists
                symbol: "music.note.list"
                title: qsTr("No playlists yet")
                message: qsTr("Pick a folder and it becomes a playlist, or make one from the ⋯ menu on any song.")
                actionTitle: qsTr("Add Folder as Playlist…")
                actionSymbol: "folder.badge.plus"
                secondaryTitle: qsTr("New Empty Playlist…")
                secondarySymbol: "plus"
                onActionClicked: screen.libraryScreenModel.startImport(true)
                onSecondaryClicked: screen.libraryScreenModel.newEmptyPlaylist()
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
                visible: screen.libraryScreenModel.selecting
                libraryScreenModel: screen.libraryScreenModel
            }

            MiniPlayerBar {
                objectName: "miniPlayer"
                width: parent.width
                visible: screen.libraryScreenModel.engine.hasCurrentItem
                engine: screen.libraryScreenModel.engine
                onOpen: screen.libraryScreenModel.showingNowPlaying = true
            }
        }
    }
}
