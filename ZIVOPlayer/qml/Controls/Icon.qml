import QtQuick
import ZIVOPlayer

// A named symbol drawn from the icon font: `size` is the symbol's point size.
Text {
    property string name
    property real size: 17

    text: Theme.glyph(name)
    font.family: Theme.iconFontFamily
    // The icon font draws its symbols inside a margin of its em square: a little larger, they match
    // text of the same point size.
    font.pixelSize: size * 1.2
    color: Theme.primaryText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
