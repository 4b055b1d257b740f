import QtQuick
import ZIVOPlayer

// The background behind the screens: from a dark grey at the top to black at the bottom.
Rectangle {
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.backgroundTop }
        GradientStop { position: 1; color: Theme.backgroundBottom }
    }
}
