import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The app's tooltip: a short dark label below the item it is declared in (toolbars are at the top of
// their screens), shown while `visible` holds. The style's own tip draws in the platform's light
// tooltip colours, not the app's palette.
ToolTip {
    id: tip

    y: parent ? parent.height + 4 : 0
    padding: 6
    leftPadding: 9
    rightPadding: 9

    contentItem: Text {
        text: tip.text
        font: Theme.footnote
        color: Theme.primaryText
    }

    background: Rectangle {
        radius: 6
        color: Theme.white(0.2)
        border.color: Theme.white(1, 0.12)
    }
}
