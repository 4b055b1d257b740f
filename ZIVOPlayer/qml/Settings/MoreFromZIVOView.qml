import QtQuick
import ZIVOPlayer

// The maker's other apps, one card each linking to its page, and a link to the maker's site. Every
// link hands its address to the desktop, which opens it in the user's browser.
Column {
    id: root

    spacing: 12

    Text {
        text: qsTr("More from ZIVO Systems")
        font: Theme.headline
        color: Theme.primaryText
    }

    Repeater {
        model: [
            { "id": "db", "name": "Tolvar’s DJ Booth", "symbol": "dial.medium", "color": Theme.amber,
              "blurb": qsTr("A two-deck DJ mixer for tablets and phones that plays your own music, with scratching, sync and MIDI controllers."),
              "address": About.djBoothPage },
            { "id": "lf", "name": "Lumaflo", "symbol": "waveform.path", "color": Qt.rgba(0.55, 0.68, 0.95, 1),
              "blurb": qsTr("A binaural beat generator with pure tones and a live oscilloscope."),
              "address": About.lumafloPage },
            { "id": "dw", "name": "Drowsel", "symbol": "moon.stars", "color": Qt.rgba(0.6, 0.55, 0.95, 1),
              "blurb": qsTr("A sleep sound mixer of live noise, rain, wind and waves, with a fade-out timer."),
              "address": About.drowselPage }
        ]

        // The whole card is the link.
        Rectangle {
            id: card

            required property var modelData

            objectName: "card-" + modelData.id
            width: root.width
            height: row.height + 2 * 12
            radius: 14
            color: Theme.rowFill
            Accessible.role: Accessible.Link
            Accessible.name: modelData.name
            Accessible.description: modelData.blurb
            Accessible.onPressAction: Qt.openUrlExternally(modelData.address)

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: Qt.openUrlExternally(card.modelData.address)
            }

            Row {
                id: row
                x: 12
                y: 12
                width: parent.width - 2 * 12
                spacing: 14

                Rectangle {
                    objectName: "tile"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 46
                    height: 46
                    radius: 12
                    color: Theme.white(1, 0.06)

                    Icon {
                        objectName: "symbol"
                        anchors.centerIn: parent
                        name: card.modelData.symbol
                        size: 22
                        color: card.modelData.color
                    }
                }

                Column {
                    id: texts
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 46 - arrow.width - 2 * row.spacing - 4
                    spacing: 3

                    Text {
                        width: parent.width
                        text: card.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.systemFont(Theme.subheadline.pixelSize, Font.DemiBold)
                        color: Theme.primaryText
                    }

                    Text {
                        width: parent.width
                        text: card.modelData.blurb
                        wrapMode: Text.WordWrap
                        font: Theme.caption
                        color: Theme.white(1, 0.55)
                    }
                }

                Icon {
                    id: arrow
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.up.right.square"
                    size: Theme.body.pixelSize
                    color: Theme.white(1, 0.35)
                }
            }
        }
    }

    // The link to the maker's site, across the column.
    Rectangle {
        objectName: "siteLink"
        width: root.width
        height: siteLabel.height + 2 * 12
        radius: 12
        color: Theme.white(1, 0.06)
        Accessible.role: Accessible.Link
        Accessible.name: siteText.text
        Accessible.onPressAction: Qt.openUrlExternally(About.website)

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: Qt.openUrlExternally(About.website)
        }

        Row {
            id: siteLabel
            anchors.centerIn: parent
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "globe"
                size: Theme.subheadline.pixelSize
                color: Theme.primaryText
            }

            Text {
                id: siteText
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Visit %1").arg(About.webDomain)
                font: Theme.systemFont(Theme.subheadline.pixelSize, Font.Medium)
                color: Theme.primaryText
            }
        }
    }
}
