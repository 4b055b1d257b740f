import QtQuick
import ZIVOPlayer

Window {
    required property QtObject library
    required property AudioPlayerEngine audioEngine
    required property VideoWindowModel videoWindow
    required property PhotoWindowModel photoWindow
    required property WindowManager windowManager

    color: Theme.backgroundBottom

    ScreenBackground {
        objectName: "screenBackground"
        anchors.fill: parent
    }
}
