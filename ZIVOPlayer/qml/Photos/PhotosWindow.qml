import QtQuick
import ZIVOPlayer

Window {
    required property PhotoWindowModel photoWindow
    required property WindowManager windowManager

    color: "black"
}
