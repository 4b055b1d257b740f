// The kinds of elementary stream a media carries.
#pragma once

#include <QString>

namespace kordo {

enum class TrackType {
    audio,
    video,
    subtitle,
    unknown,
};

// The engine's audio 0, video 1 and text 2; every other number is `unknown`.
TrackType trackTypeFromLibVLCValue(int value);
// `unknown` is the engine's -1.
int libVLCValue(TrackType type);
QString description(TrackType type);

} // namespace kordo
