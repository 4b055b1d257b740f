import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A list of ReorderableRows that the user reorders by the rows' drag handles and trims with a swipe to
// the left or the Delete key. It changes nothing itself: it asks through its signals and then shows the
// model as it is.
ListView {
    id: list

    // The row being dragged (-1: none), the place it would take, and how far it has been dragged.
    property int dragFrom: -1
    property int dragTo: -1
    property real dragOffset: 0
    property real dragExtent: 0
    property real pressViewportY: 0
    property real pressContentY: 0
    property real pointerViewportY: 0

    // A click or Return on a row.
    signal activated(int row)
    // `destination` counts in the list as it was before the move.
    signal moveRequested(int row, int destination)
    signal removeRequested(int row)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    keyNavigationEnabled: true
    currentIndex: -1
    highlightMoveDuration: 0
    // Rows dragged past the edge stay made while the list scrolls under them.
    cacheBuffer: dragFrom >= 0 ? Math.max(contentHeight, 320) : 320
    ScrollBar.vertical: ScrollBar {}

    highlight: Rectangle {
        color: "transparent"
        border.color: Theme.amber
        border.width: 1.5
        radius: 4
        visible: list.activeFocus
        z: 3
    }

    Keys.onDeletePressed: removeCurrent()
    Keys.onReturnPressed: if (currentIndex >= 0) activated(currentIndex)
    Keys.onEnterPressed: if (currentIndex >= 0) activated(currentIndex)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Backspace) {
            removeCurrent()
            event.accepted = true
        }
    }

    function removeCurrent() {
        if (currentItem && currentItem.deletable)
            removeRequested(currentIndex)
    }

    // How far row `index` is drawn from its place: the dragged row follows the pointer and the rows it
    // passes make room for it.
    function shift(index) {
        if (dragFrom < 0)
            return 0
        if (index === dragFrom)
            return dragOffset
        if (dragFrom < index && index <= dragTo)
            return -dragExtent
        if (dragTo <= index && index < dragFrom)
            return dragExtent
        return 0
    }

    function beginDrag(index, extent, viewportY) {
        dragFrom = index
        dragTo = index
        dragOffset = 0
        dragExtent = extent
        pressViewportY = viewportY
        pressContentY = contentY
        pointerViewportY = viewportY
    }

    function dragPointer(viewportY) {
        if (dragFrom < 0)
            return
        pointerViewportY = viewportY
        dragOffset = viewportY + contentY - pressViewportY - pressContentY
        dragTo = Math.max(0, Math.min(count - 1, dragFrom + Math.round(dragOffset / dragExtent)))
    }

    function endDrag(commit) {
        const from = dragFrom
        const to = dragTo
        dragFrom = -1
        dragTo = -1
        dragOffset = 0
        if (commit && from >= 0 && to !== from)
            moveRequested(from, to > from ? to + 1 : to)
    }

    // Near the top or the bottom edge a dragged row scrolls the list.
    Timer {
        interval: 16
        repeat: true
        running: list.dragFrom >= 0 && (list.pointerViewportY < 24 || list.pointerViewportY > list.height - 24)
        onTriggered: {
            const step = list.pointerViewportY < 24 ? -8 : 8
            list.contentY = Math.max(list.originY,
                                     Math.min(list.originY + list.contentHeight - list.height, list.contentY + step))
            list.dragPointer(list.pointerViewportY)
        }
    }
}
