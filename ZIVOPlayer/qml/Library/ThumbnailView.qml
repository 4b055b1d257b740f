import QtQuick
import ZIVOPlayer

// The 52-point square before an item's name in the library and playlist rows: the item's thumbnail
// once loaded, else the symbol of its kind; a video's thumbnail carries a play badge.
Item {
    id: root

    // A zivo::MediaItem.
    required property var item
    // Where the thumbnail comes from: the application's one cache.
    required property ThumbnailCache thumbnails

    implicitWidth: 52
    implicitHeight: 52
    width: 52
    height: 52
    Accessible.ignored: true

    ThumbnailTile {
        id: tile
        objectName: "thumbnailTile"
        anchors.fill: parent
        cache: root.thumbnails
        item: root.item
    }

    Icon {
        objectName: "placeholder"
        anchors.centerIn: parent
        visible: !tile.hasImage
        name: tile.placeholderSymbol
        size: 20
        color: Theme.white(1, 0.45)
    }

    Rectangle {
        objectName: "playBadge"
        anchors.centerIn: parent
        visible: tile.showsPlayBadge
        width: 12 + 2 * 6
        height: width
        radius: width / 2
        color: Theme.white(0, 0.5)

        Icon {
            anchors.centerIn: parent
            name: "play.fill"
            size: 12
        }
    }
}
