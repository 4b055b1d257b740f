import QtQuick
import ZIVOPlayer

Window {
    required property VideoWindowModel videoWindow
    required property WindowManager windowManager

    color: "black"
}
