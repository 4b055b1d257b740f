import QtQuick
import ZIVOPlayer

// A link to a page outside the program: its label in the link colour, underlined under the pointer.
// Activating it hands the address to the desktop, which opens it in the user's browser.
Text {
    id: link

    required property url address

    color: Theme.amber
    font.underline: hover.hovered
    textFormat: Text.PlainText
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.onPressAction: Qt.openUrlExternally(address)

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: Qt.openUrlExternally(link.address)
    }
}
