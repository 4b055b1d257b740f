// How a media list player goes on at the end of an item; each case's value is the number the
// engine uses.
#pragma once

#include <QString>

namespace kordo {

enum class PlaybackMode {
    // The list once through.
    defaultMode = 0,
    // The list over and over.
    loop = 1,
    // The current item over and over.
    repeat = 2,
};

int libVLCValue(PlaybackMode mode);
// "default", "loop" or "repeat".
QString description(PlaybackMode mode);

} // namespace kordo
