import QtQuick
import QtQuick.Shapes
import ZIVOPlayer

// The maker's signature word as a decorative mark: silver gradient lettering with a soft shadow.
// It takes no clicks and screen readers skip it.
Item {
    id: root

    // The point size of the lettering.
    property real size: 22

    implicitWidth: outline.width
    implicitHeight: outline.height + 1
    Accessible.ignored: true
    // Shapes have smooth edges only when drawn with multisampling. The software renderer always smooths
    // them, and there a layer would draw the word afresh with every frame of the window.
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4
    layer.smooth: true

    TextOutline {
        id: outline
        text: "Tolvar"
        font.family: Theme.signatureFontFamily
        font.pixelSize: root.size
    }

    Shape {
        objectName: "shadow"
        y: 1
        width: outline.width
        height: outline.height
        ShapePath {
            fillColor: Qt.rgba(0, 0, 0, 0.7)
            fillRule: ShapePath.WindingFill
            strokeColor: Qt.rgba(0, 0, 0, 0.25)
            strokeWidth: 1
            PathSvg { path: outline.path }
        }
    }

    Shape {
        objectName: "lettering"
        width: outline.width
        height: outline.height
        ShapePath {
            fillRule: ShapePath.WindingFill
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: outline.width
                y2: outline.height
                GradientStop { position: 0; color: Theme.white(0.95) }
                GradientStop { position: 0.5; color: Theme.white(0.6) }
                GradientStop { position: 1; color: Theme.white(0.85) }
            }
            PathSvg { path: outline.path }
        }
    }
}
