import QtQuick
import ZIVOPlayer

// The "photos" window: black, with a viewer for the library's present request. A new request
// replaces the viewer; closing the window in any way clears the request.
Window {
    id: window

    required property PhotoWindowModel photoWindow
    required property WindowManager windowManager

    color: "black"
    onVisibleChanged: if (!visible) photoWindow.clearSelection()

    Repeater {
        model: window.photoWindow.selectionID ? [window.photoWindow.selectionID] : []

        PhotoViewer {
            objectName: "photoViewer"
            width: window.width
            height: window.height
            photos: window.photoWindow.selectionPhotos
            startIndex: window.photoWindow.selectionIndex
            // The request goes first, then the window.
            onCloseRequested: {
                window.photoWindow.clearSelection()
                window.close()
            }
        }
    }
}
