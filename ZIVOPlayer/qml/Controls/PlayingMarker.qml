import QtQuick
import ZIVOPlayer

// The mark on the row of the track the player has: a sounding speaker while it plays, a silent one
// while it is paused.
Icon {
    required property bool isPlaying

    name: isPlaying ? "speaker.wave.2.fill" : "speaker.fill"
    color: Theme.amber
    size: 15
}
