import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZIVOPlayer

// One item of the library list: its selection mark in selection mode, thumbnail, title and kind,
// the playing marker on the current track, and the "More" menu. A click opens the item (or selects
// it); a right click opens the item menu; a swipe to the left asks to remove the item.
SwipeDelegate {
    id: row

    required property LibraryScreenModel libraryScreenModel
    required property ThumbnailCache thumbnails
    required property var itemID
    required property var item
    required property string title
    required property string subtitle
    required property bool selected
    required property string marker

    // Shows the item menu at a point of the row, or below the "More" button.
    function openMenu(x, y) {
        const menu = menuComponent.createObject(row, { entries: libraryScreenModel.itemMenu(itemID) })
        menu.activated.connect(libraryScreenModel.activate)
        if (x === undefined)
            menu.popup(moreButton, 0, moreButton.height)
        else
            menu.popup(x, y)
    }

    objectName: "row:" + title
    padding: 0
    leftPadding: 12
    rightPadding: 6
    topPadding: 8
    bottomPadding: 8
    focusPolicy: Qt.NoFocus
    Accessible.name: title

    onClicked: libraryScreenModel.handleTap(itemID)
    swipe.onCompleted: {
        libraryScreenModel.requestRemoval(itemID)
        swipe.close()
    }

    // A right click opens the menu and nothing else: the row itself never sees it.
    MouseArea {
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.RightButton
        onClicked: mouse => row.openMenu(mouse.x, mouse.y)
    }

    Component {
        id: menuComponent
        EntryMenu {}
    }

    // The item under a swiped row goes with the row.
    ObjectAdoption {
        child: row.swipe.rightItem
    }

    contentItem: RowLayout {
        spacing: 12

        Icon {
            objectName: "selectionMark"
            visible: row.libraryScreenModel.selecting
            name: row.selected ? "checkmark.circle.fill" : "circle"
            size: 22
            color: row.selected ? Theme.amber : Theme.white(1, 0.4)
        }

        ThumbnailView {
            item: row.item
            thumbnails: row.thumbnails
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: row.title
                font: Theme.systemFont(13, Font.Medium)
                color: Theme.primaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                text: row.subtitle
                font: Theme.caption
                color: Theme.tertiaryText
                elide: Text.ElideRight
            }
        }

        Icon {
            objectName: "playingMarker"
            visible: row.marker.length > 0
            name: row.marker
            color: Theme.amber
        }

        SymbolButton {
            id: moreButton
            objectName: "moreButton"
            visible: !row.libraryScreenModel.selecting
            symbol: "ellipsis"
            symbolSize: 17
            color: Theme.white(1, 0.6)
            accessibleName: qsTr("More")
            onClicked: row.openMenu()
        }
    }

    background: Rectangle {
        color: row.down ? Theme.white(1, 0.08) : Theme.rowFill
    }

    swipe.right: SwipeAction {
        control: row
        text: qsTr("Remove")
    }
}
