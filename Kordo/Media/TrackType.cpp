/*
 * Converts between the engine's track numbers and TrackType, and gives each type a lowercase name;
 * 0, 1 and 2 survive a round trip, while a number such as 7 becomes unknown and goes back as -1.
 */
#include "Kordo/Media/TrackType.h"

#include <utility>

namespace kordo {

TrackType trackTypeFromLibVLCValue(int value)
{
    switch (value) {
    case 0:
        return TrackType::audio;
    case 1:
        return TrackType::video;
    case 2:
        return TrackType::subtitle;
    default:
        return TrackType::unknown;
    }
}

int libVLCValue(TrackType type)
{
    switch (type) {
    case TrackType::audio:
        return 0;
    case TrackType::video:
        return 1;
    case TrackType::subtitle:
        return 2;
    case TrackType::unknown:
        return -1;
    }
    // Reaching this is undefined behaviour, so a new enumerator needs its own case above.
    std::unreachable();
}

QString description(TrackType type)
{
    switch (type) {
    case TrackType::audio:
        return QStringLiteral("audio");
    case TrackType::video:
        return QStringLiteral("video");
    case TrackType::subtitle:
        return QStringLiteral("subtitle");
    case TrackType::unknown:
        return QStringLiteral("unknown");
    }
    std::unreachable();
}

} // namespace kordo
