import QtQuick
import ZIVOPlayer

// The "video" window: a fresh screen for every item it is given (the same item keeps its screen),
// plain black without one. Closing it in any way clears the item and stops the screen's session;
// it closes itself when the audio player starts.
Window {
    id: window

    required property VideoWindowModel videoWindow
    required property WindowManager windowManager

    color: "black"

    onClosing: videoWindow.clearItem()

    // Runs in the window's scope: the screen that asks is gone once the item is cleared.
    function closeVideo() {
        videoWindow.clearItem()
        close()
    }

    Connections {
        target: window.videoWindow
        function onDismissRequested() { window.close() }
    }

    Repeater {
        model: window.videoWindow.itemKey ? [window.videoWindow.itemKey] : []
        VideoPlayerScreen {
            width: window.width
            height: window.height
            videoWindow: window.videoWindow
            onCloseRequested: window.closeVideo()
        }
    }
}
