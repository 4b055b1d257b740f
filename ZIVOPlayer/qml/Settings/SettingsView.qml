import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The settings and about screen: the interface language, what the program plays, how files get in,
// what it does with the user's data, the open-source notices (a page pushed onto this screen's own
// stack), the maker's other apps and the version. It closes by its close button, either Done button
// or Escape; a language change is stored at once and takes effect at the next start.
Item {
    id: root

    // The title of the page shown.
    readonly property string title: stack.currentItem ? stack.currentItem.title : ""

    signal dismissRequested()

    // Pushes the licences page.
    function showLicences() {
        stack.push(licencesPage)
    }

    implicitWidth: 540
    implicitHeight: 680

    // The navigation bar: the page's title, and on the first page the Done button.
    Rectangle {
        id: navigationBar
        objectName: "navigationBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 44
        color: Theme.backgroundTop

        // The settings page's close button. It stands here, before the title, rather than over the
        // page, where it would cover the first section's title.
        CircleButton {
            objectName: "closeButton"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: stack.depth === 1
            symbol: "xmark"
            symbolSize: 14
            side: 34
            fill: Theme.white(1, 0.12)
            Accessible.name: qsTr("Close")
            onClicked: root.dismissRequested()
        }

        Text {
            anchors.centerIn: parent
            text: root.title
            font: Theme.headline
            color: Theme.primaryText
        }

        BorderedButton {
            objectName: "toolbarDoneButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: stack.depth === 1
            text: qsTr("Done")
            onClicked: root.dismissRequested()
        }
    }

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navigationBar.bottom
        anchors.bottom: parent.bottom
        initialItem: settingsPage
    }

    Component {
        id: licencesPage

        LicensesView {
            onDismissRequested: stack.pop()
        }
    }

    Component {
        id: settingsPage

        Item {
            id: page

            readonly property string title: qsTr("About")
            // The segment selected in the language picker.
            property string languageSelection: About.storedLanguage()

            function languageChanged(choice) {
                languageSelection = choice
                if (About.changeLanguage(choice))
                    restartAlert.open()
            }

            ScreenBackground {
                anchors.fill: parent
            }

            Flickable {
                id: scroller
                objectName: "settingsScroller"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: bottomBar.top
                contentWidth: width
                contentHeight: content.height + 2 * 20
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: content
                    x: 20
                    y: 20
                    width: scroller.width - 2 * 20
                    spacing: 22

                    Section {
                        title: qsTr("Language")

                        Row {
                            spacing: 10

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Language")
                                font: Theme.body
                                color: Theme.primaryText
                            }

                            // A segmented picker.
                            Rectangle {
                                objectName: "languagePicker"
                                width: segments.width + 4
                                height: segments.height + 4
                                radius: 7
                                color: Theme.white(1, 0.1)
                                Accessible.role: Accessible.PageTabList
                                Accessible.name: qsTr("Language")

                                Row {
                                    id: segments
                                    x: 2
                                    y: 2

                                    Repeater {
                                        model: [{ "choice": "system", "label": qsTr("System") },
                                                { "choice": "en", "label": "English" },
                                                { "choice": "es", "label": "Español" }]

                                        Button {
                                            id: segment
                                            required property var modelData
                                            readonly property bool selected: page.languageSelection === modelData.choice
                                            objectName: "language-" + modelData.choice
                                            focusPolicy: Qt.NoFocus
                                            text: modelData.label
                                            padding: 5
                                            leftPadding: 14
                                            rightPadding: 14
                                            font: Theme.subheadline
                                            Accessible.role: Accessible.PageTab
                                            Accessible.checkable: true
                                            Accessible.checked: selected
                                            contentItem: Text {
                                                text: segment.text
                                                font: segment.font
                                                color: Theme.primaryText
                                                horizontalAlignment: Text.AlignHCenter
                                                verticalAlignment: Text.AlignVCenter
                                            }
                                            background: Rectangle {
                                                radius: 5
                                                color: segment.selected ? Theme.white(1, 0.22) : "transparent"
                                            }
                                            onClicked: {
                                                if (!selected)
                                                    page.languageChanged(modelData.choice)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Section {
                        title: qsTr("What it plays today")

                        Repeater {
                            model: [{ "label": qsTr("Audio"), "formats": "MP3, AAC / M4A, ALAC, FLAC, WAV, AIFF, OGG, Opus, WMA, APE, MKA…" },
                                    { "label": qsTr("Video"), "formats": "MP4, MOV, M4V, MKV, AVI, WebM, WMV, FLV, TS…" },
                                    { "label": qsTr("Photos"), "formats": "JPEG, PNG, GIF, TIFF, WebP" }]

                            Row {
                                required property var modelData
                                width: content.width

                                Text {
                                    width: 66
                                    text: parent.modelData.label
                                    font: Theme.systemFont(Theme.subheadline.pixelSize, Font.DemiBold)
                                    color: Theme.white(1, 0.9)
                                }

                                Text {
                                    width: parent.width - 66
                                    text: parent.modelData.formats
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    font: Theme.subheadline
                                    color: Theme.white(1, 0.75)
                                }
                            }
                        }

                        Paragraph {
                            text: qsTr("Video other than MP4 and MOV, such as MKV, AVI or WebM, and audio the built-in reader can't open, such as WMA or APE, play through libVLC, the engine of VLC.")
                            font: Theme.footnote
                            color: Theme.white(1, 0.5)
                        }
                    }

                    Section {
                        title: qsTr("Adding files")

                        Paragraph {
                            text: qsTr("Click + and pick files from any folder or drive. They stay where they are. Pick a folder, or drag one onto the window, and it becomes a playlist of the audio inside. You can also open files with ZIVO Player from your file manager.")
                        }
                    }

                    Section {
                        title: qsTr("Privacy")

                        Paragraph {
                            text: qsTr("ZIVO Player works entirely on your device. No accounts, no ads, no analytics and no network access. Your files are never uploaded or copied anywhere.")
                        }

                        LinkText {
                            objectName: "privacyLink"
                            text: qsTr("Privacy policy")
                            font: Theme.subheadline
                            address: About.privacyPolicyURL()
                        }
                    }

                    Section {
                        title: qsTr("Open-source software")

                        Paragraph {
                            text: qsTr("Some formats are played with libVLC from the VideoLAN project, licensed under the LGPL 2.1. The notices, the source code and your rights are on the next screen.")
                        }

                        // Leads to the licences page on this screen's stack.
                        Text {
                            objectName: "licencesLink"
                            text: qsTr("Licences and source code")
                            font: Theme.subheadline
                            color: Theme.amber
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            Accessible.onPressAction: root.showLicences()

                            HoverHandler {
                                cursorShape: Qt.PointingHandCursor
                            }

                            TapHandler {
                                onTapped: root.showLicences()
                            }
                        }
                    }

                    MoreFromZIVOView {
                        width: content.width
                    }

                    // The footer: the maker's signature over the version.
                    Column {
                        width: content.width
                        spacing: 6

                        SignatureView {
                            anchors.horizontalCenter: parent.horizontalCenter
                            size: 26
                        }

                        Text {
                            objectName: "versionText"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("ZIVO Player %1").arg(About.versionText)
                            font: Theme.footnote
                            color: Theme.white(1, 0.35)
                        }
                    }
                }
            }

            // Escape presses Done while this page shows and no alert is open.
            Shortcut {
                sequence: "Escape"
                enabled: stack.depth === 1 && !restartAlert.visible
                onActivated: root.dismissRequested()
            }

            // The bottom bar with the Done button.
            Rectangle {
                id: bottomBar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: doneButton.height + 2 * 12
                color: Theme.white(0, 0.6)

                Button {
                    id: doneButton
                    objectName: "doneButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.NoFocus
                    text: qsTr("Done")
                    font: Theme.headline
                    leftPadding: 22
                    rightPadding: 22
                    topPadding: 8
                    bottomPadding: 8
                    contentItem: Text {
                        text: doneButton.text
                        font: doneButton.font
                        color: "black"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.amber
                    }
                    onClicked: root.dismissRequested()
                }
            }

            Dialog {
                id: restartAlert
                objectName: "restartAlert"
                anchors.centerIn: parent
                width: Math.min(340, parent.width - 40)
                modal: true
                padding: 20
                topPadding: 8
                title: qsTr("Restart needed")

                background: Rectangle {
                    radius: 12
                    color: Theme.white(0.16)
                    border.color: Theme.white(1, 0.1)
                }

                header: Text {
                    text: restartAlert.title
                    font: Theme.headline
                    color: Theme.primaryText
                    horizontalAlignment: Text.AlignHCenter
                    topPadding: 20
                    leftPadding: 20
                    rightPadding: 20
                }

                Text {
                    width: restartAlert.availableWidth
                    text: qsTr("Close and reopen the app to apply the new language.")
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.subheadline
                    color: Theme.secondaryText
                }

                footer: Item {
                    implicitHeight: okButton.implicitHeight + 20

                    BorderedButton {
                        id: okButton
                        objectName: "restartAlertOK"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: parent.top
                        width: parent.width - 40
                        text: qsTr("OK")
                        onClicked: restartAlert.close()
                    }
                }
            }
        }
    }

    // One section of the page: its title, then its content.
    component Section: Column {
        property string title

        width: parent ? parent.width : 0
        spacing: 8

        Text {
            text: parent.title
            font: Theme.headline
            color: Theme.primaryText
        }
    }

    // A paragraph: it wraps to as many lines as it needs within the column.
    component Paragraph: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font: Theme.subheadline
        color: Theme.secondaryText
    }
}
