import QtQuick
import QtQuick.Controls
import ZIVOPlayer

// The licences page of the settings sheet: libVLC and how this program uses it, the user's rights
// under the LGPL, the other software the program uses with their licences, and the engine wrapper's
// licence. Its own back button returns to the settings page.
Item {
    id: root

    readonly property string title: qsTr("Licences")

    signal dismissRequested()

    ScreenBackground {
        anchors.fill: parent
    }

    Flickable {
        id: scroller
        objectName: "licencesScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 2 * 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // A column at most 720 wide, padding included, centred in a wider window.
        Column {
            id: content
            objectName: "licencesColumn"
            width: Math.min(scroller.width, 720) - 2 * 20
            x: (scroller.width - width) / 2
            y: 20
            spacing: 24

            Button {
                objectName: "backButton"
                focusPolicy: Qt.NoFocus
                text: qsTr("About")
                padding: 0
                Accessible.name: text
                contentItem: Row {
                    spacing: 4

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.left"
                        size: Theme.subheadline.pixelSize
                        color: Theme.amber
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("About")
                        font: Theme.systemFont(Theme.subheadline.pixelSize, Font.DemiBold)
                        color: Theme.amber
                    }
                }
                background: null
                onClicked: root.dismissRequested()
            }

            Section {
                title: qsTr("libVLC (VideoLAN)")

                Paragraph {
                    text: qsTr("ZIVO Player opens MKV, AVI, WebM, WMV, FLV and other formats with libVLC, the engine behind VLC media player, made by the VideoLAN project and its contributors. libVLC is free software under the GNU Lesser General Public License, version 2.1 or later (LGPL).")
                }

                Paragraph {
                    objectName: "engineParagraph"
                    text: qsTr("ZIVO Player carries no copy of libVLC of its own: it uses the one your system provides, version %1 here, from Debian's packages libvlc5, libvlccore9 and vlc-plugin-base. It links to libVLC as a shared library, loaded when the program first needs it, and made no change to it. Some of the plug-ins in those packages, such as the x264 and x265 encoders, are licensed under the GNU General Public License (GPL).").arg(About.libVLCVersion)
                }
            }

            Section {
                title: qsTr("Your rights")

                Paragraph {
                    text: qsTr("You can get the VLC source code from VideoLAN, and the source code of your system's packages from Debian (for example with “apt-get source vlc”). Since libVLC is a shared library, you can use ZIVO Player with a modified version of it, for your own use: install your build in place of the system's packages, or start ZIVO Player with LD_LIBRARY_PATH set to the folder that holds your libvlc and libvlccore.")
                }

                Row {
                    spacing: 6

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Write to")
                        font: Theme.subheadline
                        color: Theme.secondaryText
                    }

                    TextEdit {
                        objectName: "contactAddress"
                        anchors.verticalCenter: parent.verticalCenter
                        text: About.contactEmail
                        readOnly: true
                        selectByMouse: true
                        selectByKeyboard: true
                        textFormat: TextEdit.PlainText
                        font: Theme.systemFont(Theme.subheadline.pixelSize, Font.DemiBold)
                        color: Theme.amber
                        selectionColor: Theme.white(1, 0.3)
                        selectedTextColor: Theme.amber
                    }
                }

                Paragraph {
                    text: qsTr("Nothing in the terms of this app limits your rights under the LGPL, including modifying libVLC for your own use and reverse engineering to debug those modifications.")
                }

                Column {
                    spacing: 8

                    LinkText {
                        objectName: "vlcSourceLink"
                        text: qsTr("VLC source code (VideoLAN)")
                        font: Theme.subheadline
                        address: About.vlcSourcePage
                    }

                    LinkText {
                        objectName: "lgplLink"
                        text: qsTr("Text of the LGPL 2.1")
                        font: Theme.subheadline
                        address: About.lgplTextPage
                    }

                    LinkText {
                        objectName: "libVLCLink"
                        text: About.videoLANDomain
                        font: Theme.subheadline
                        address: About.libVLCPage
                    }
                }
            }

            Section {
                title: qsTr("Other software")

                Paragraph {
                    text: qsTr("ZIVO Player uses these libraries of your system, each under its own licence:")
                }

                Notices {
                    objectName: "programLibraries"
                    text: About.programLibraries
                }

                Paragraph {
                    text: qsTr("It carries two fonts, with their licence texts:")
                }

                Notices {
                    objectName: "bundledFonts"
                    text: About.bundledFonts
                }

                Paragraph {
                    text: qsTr("libVLC's plug-ins, as Debian ships them, bring these libraries, each under its own licence. The full terms of every package are in /usr/share/doc on your system.")
                }

                Notices {
                    objectName: "engineLibraries"
                    text: About.engineLibraries
                }
            }

            Section {
                title: qsTr("Kordo")

                Paragraph {
                    text: qsTr("ZIVO Player talks to libVLC through Kordo, a wrapper by %1, under the MIT License.").arg(About.kordoAuthor)
                }

                Notices {
                    objectName: "kordoLicence"
                    text: About.kordoLicence
                }
            }
        }
    }

    // One section: its title, then its content.
    component Section: Column {
        property string title

        width: parent ? parent.width : 0
        spacing: 10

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

    // Names and licence texts, shown as they stand in every language.
    component Notices: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font: Theme.footnote
        color: Theme.white(1, 0.55)
    }
}
