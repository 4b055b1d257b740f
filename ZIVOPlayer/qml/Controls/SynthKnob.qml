import QtQuick
import ZIVOPlayer

// A rotary control for one continuous value: the face, and under it the control's name and its value
// as text. The value belongs to the caller, who binds `value` and takes each new one from `moved`.
// Drag up or right to raise it, scroll, use the arrow keys, or double-click to set the detent value.
Column {
    id: root

    required property string label
    required property real value
    required property real from
    required property real to
    required property color color
    // The value as the caller formats it; also read out by screen readers.
    required property string displayText
    // When set, the value springs back to it after each drag.
    property var resetValue
    // When set: the detent, which a double click sets and a drag snaps to.
    property var doubleTapValue
    property real diameter: 64
    // The natural width of the name and the value text; the knob is at least as wide as its face.
    readonly property real textWidth: Math.max(name.implicitWidth, valueText.implicitWidth)

    signal moved(real value)

    spacing: 6
    width: Math.max(diameter, textWidth)

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.diameter
        height: root.diameter

        SynthKnobFace {
            objectName: "knobFace"
            anchors.centerIn: parent
            diameter: root.diameter
            value: root.value
            from: root.from
            to: root.to
            color: root.color
            detentValue: root.doubleTapValue
            resetValue: root.resetValue
            onMoved: (value) => root.moved(value)

            Accessible.role: Accessible.Dial
            Accessible.name: root.label
            Accessible.description: root.displayText
            Accessible.focusable: true
            Accessible.onIncreaseAction: increase()
            Accessible.onDecreaseAction: decrease()
        }
    }

    Text {
        id: name
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.label
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.5
        color: Theme.white(1, 0.75)
    }

    Text {
        id: valueText
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.displayText
        font: Theme.systemFont(12, Font.Medium, true)
        color: root.color
    }
}
