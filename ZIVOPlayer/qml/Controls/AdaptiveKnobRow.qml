import QtQuick
import ZIVOPlayer

// A row of SynthKnobs at the largest size that fits the row's width, from `maxDiameter` down to 0.38 of
// it; each knob binds its diameter to the row's `diameter`. The row is centred in the width offered.
Item {
    id: root

    property real maxDiameter: 88
    readonly property alias diameter: size.diameter
    default property alias knobs: row.data

    implicitHeight: row.implicitHeight

    KnobRowSize {
        id: size
        maxDiameter: root.maxDiameter
        offeredWidth: root.width
        textWidths: Array.prototype.filter.call(row.children, knob => knob.textWidth !== undefined)
                                          .map(knob => knob.textWidth)
    }

    Row {
        id: row
        objectName: "knobRow"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: size.spacing
    }
}
