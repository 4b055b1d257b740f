import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// A dark menu of symbol entries; its submenus show their symbol (`symbol`) before their title.
Menu {
    id: menu

    property string symbol
    readonly property real widestEntry: {
        let widest = 0
        // An entry being added is counted before its item exists.
        for (let index = 0; index < count; ++index)
            widest = Math.max(widest, itemAt(index)?.implicitWidth ?? 0)
        return widest
    }

    // As wide as its widest entry.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, widestEntry + leftPadding + rightPadding)
    padding: 5
    // Arrow keys choose, Escape closes.
    focus: true
    delegate: SymbolMenuItem {}

    background: Rectangle {
        implicitWidth: 220
        radius: 9
        color: Theme.white(0.16)
        border.color: Theme.white(1, 0.12)
    }
}
