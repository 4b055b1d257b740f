import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The paged photo viewer: one photo at a time on black, a close button with the photo's title and a
// counter at the top, chevrons at the sides (Left and Right page too; no wrap-around). A photo zooms
// by pinching, Ctrl + wheel or Ctrl + plus and minus, pans by dragging while zoomed, and fits the
// window again on a double click or Ctrl + 0. Paging shows a new page at zoom 1.
Item {
    id: viewer

    // The pages in order (zivo::MediaItem values) and the position of the one shown first.
    required property var photos
    required property var startIndex

    signal closeRequested()

    implicitWidth: 960
    implicitHeight: 680
    focus: true

    Keys.onPressed: event => {
        const page = pageRepeater.count > 0 ? pageRepeater.itemAt(0) : null
        const control = (event.modifiers & Qt.ControlModifier) !== 0
        if (event.key === Qt.Key_Left && !control)
            pages.previous()
        else if (event.key === Qt.Key_Right && !control)
            pages.next()
        else if (control && page && (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal))
            page.zoomIn()
        else if (control && page && event.key === Qt.Key_Minus)
            page.zoomOut()
        else if (control && page && event.key === Qt.Key_0)
            page.resetZoom()
        else
            return
        event.accepted = true
    }

    PhotoViewerModel {
        id: pages
        objectName: "pages"
        photos: viewer.photos
        index: viewer.startIndex
        previewPixelSize: Math.ceil(Math.max(viewer.width, viewer.height) * Screen.devicePixelRatio)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // Each page has its own identity: paging away drops its picture, zoom and pan.
    Repeater {
        id: pageRepeater
        model: pages.hasPage ? [pages.index] : []

        Item {
            objectName: "page"
            width: viewer.width
            height: viewer.height

            function zoomIn() { content.item.zoomIn() }
            function zoomOut() { content.item.zoomOut() }
            function resetZoom() { content.item.resetZoom() }

            Loader {
                id: content
                anchors.fill: parent
                sourceComponent: pages.pageState === PhotoViewerModel.Shown ? zoomableImage
                               : pages.pageState === PhotoViewerModel.Failed ? failure : spinner
            }
        }
    }

    Component {
        id: zoomableImage

        Item {
            id: zoomable
            objectName: "zoomableImage"

            property alias zoom: zoom
            // True while a reset animates back to the fitted picture.
            property bool resetting: false

            function zoomIn() { zoom.zoomIn() }
            function zoomOut() { zoom.zoomOut() }
            function resetZoom() {
                resetting = true
                zoom.reset()
                resetEnd.restart()
            }

            PhotoZoom {
                id: zoom
                viewSize: Qt.size(zoomable.width, zoomable.height)
                pictureSize: picture.paintedSize
            }

            PhotoPicture {
                id: picture
                objectName: "picture"
                width: zoomable.width
                height: zoomable.height
                x: zoom.offset.x
                y: zoom.offset.y
                scale: zoom.scale
                preview: pages.preview
                picture: pages.picture
                // The full size is decoded only for a zoom that needs it, and the neighbours only once this page is on
                // screen: a turn waits for no decode but its own.
                onNeedsPictureChanged: if (needsPicture) pages.loadPicture()
                Component.onCompleted: if (needsPicture) pages.loadPicture()
                // The item, not its image: a copy handed to JavaScript would hold the image until a garbage collection.
                onShownOnScreenChanged: pages.pageDrawn(picture)

                Behavior on scale {
                    enabled: zoomable.resetting
                    NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                }
                Behavior on x {
                    enabled: zoomable.resetting
                    NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                }
                Behavior on y {
                    enabled: zoomable.resetting
                    NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                }
            }

            Timer {
                id: resetEnd
                interval: 200
                onTriggered: zoomable.resetting = false
            }

            PinchHandler {
                target: null
                onActiveScaleChanged: if (active) zoom.pinch(activeScale)
                onActiveChanged: if (!active) zoom.endPinch()
            }

            DragHandler {
                target: null
                dragThreshold: 10
                onTranslationChanged: if (active) zoom.drag(Qt.point(translation.x, translation.y))
                onActiveChanged: if (!active) zoom.endDrag()
            }

            WheelHandler {
                target: null
                acceptedModifiers: Qt.ControlModifier
                onWheel: event => zoom.wheel(event.angleDelta.y)
            }

            TapHandler {
                onDoubleTapped: zoomable.resetZoom()
            }
        }
    }

    Component {
        id: failure

        Item {
            objectName: "failure"

            Column {
                anchors.centerIn: parent
                spacing: 10

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "photo.badge.exclamationmark"
                    size: 38
                    color: Theme.white(1, 0.6)
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("This photo can't be shown.")
                    font: Theme.subheadline
                    color: Theme.white(1, 0.6)
                }
            }
        }
    }

    Component {
        id: spinner

        Item {
            objectName: "spinner"

            BusyIndicator {
                anchors.centerIn: parent
                running: true
                palette.dark: "white"
            }
        }
    }

    // The chevrons, at the sides of the window.
    Item {
        anchors.fill: parent
        anchors.margins: 14

        CircleButton {
            objectName: "previousButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.left"
            symbolSize: 18
            side: 44
            enabled: pages.canGoBack
            opacity: enabled ? 1 : 0.25
            onClicked: pages.previous()
        }

        CircleButton {
            objectName: "nextButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            symbolSize: 18
            side: 44
            enabled: pages.canGoForward
            opacity: enabled ? 1 : 0.25
            onClicked: pages.next()
        }
    }

    // The top bar: the close button, then the photo's title and the counter at the trailing end.
    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        height: closeButton.height

        CircleButton {
            id: closeButton
            objectName: "closeButton"
            symbol: "xmark"
            symbolSize: 15
            side: 38
            Accessible.name: qsTr("Close photo")
            onClicked: viewer.closeRequested()
        }

        // On a dark backing, like the buttons' badges, so that it reads over the brightest picture.
        Rectangle {
            objectName: "caption"
            visible: pages.hasPage
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(Math.max(title.implicitWidth, counter.implicitWidth) + 2 * 10, parent.width - closeButton.width - 8)
            height: lines.implicitHeight + 2 * 4
            radius: 10
            color: Theme.white(0, 0.8)

            Column {
                id: lines
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                          leftMargin: 10; rightMargin: 10 }
                spacing: 1

                Text {
                    id: title
                    objectName: "title"
                    width: parent.width
                    text: pages.title
                    textFormat: Text.PlainText
                    font: Theme.systemFont(Theme.footnote.pixelSize, Font.DemiBold)
                    color: "white"
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignRight
                }

                Text {
                    id: counter
                    objectName: "counter"
                    anchors.right: parent.right
                    text: qsTr("%1 of %2").arg(pages.index + 1).arg(pages.count)
                    font: Theme.caption2
                    color: Theme.white(1, 0.6)
                }
            }
        }
    }
}
