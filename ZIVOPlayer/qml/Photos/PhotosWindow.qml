import QtQuick
import ZIVOPlayer

// The "photos" window: black, with a viewer for the library's present request. A new request
// replaces the viewer; closing the window in any way clears the request.
Window {
    id: root

    required property PhotoWindowModel photoWindow
    required property WindowManager windowManager

    // The request goes first, then the window.
    function dismiss() {
        photoWindow.clearSelection()
        close()
    }

    color: "black"
    onClosing: photoWindow.clearSelection()

    Repeater {
        model: root.photoWindow.selectionID ? [root.photoWindow.selectionID] : []

        PhotoViewer {
            objectName: "photoViewer"
            width: root.width
            height: root.height
            photos: root.photoWindow.selectionPhotos
            startIndex: root.photoWindow.selectionIndex
            onCloseRequested: root.dismiss()
        }
    }
}
