import QtQuick
import ZIVOPlayer

// A named symbol drawn from the icon font: `size` is the symbol's point size.
Text {
    property string name
    property real size: 17

    text: Theme.glyph(name)
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    color: Theme.primaryText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
