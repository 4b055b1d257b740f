import QtQuick
import ZIVOPlayer

// The settings and about sheet of "main": a window of its own, modal to "main", made anew each time
// it opens. Its title follows the page shown.
Window {
    id: root

    required property WindowManager windowManager

    color: Theme.backgroundBottom
    title: settings.title

    SettingsView {
        id: settings
        objectName: "settingsView"
        anchors.fill: parent
        onDismissRequested: root.close()
    }
}
