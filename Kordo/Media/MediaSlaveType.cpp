/*
 * Maps the two slave kinds to libVLC numbers and texts; a 7 read in goes back out as 1.
 */
#include "Kordo/Media/MediaSlaveType.h"

#include <utility>

namespace kordo {

MediaSlaveType mediaSlaveTypeFromLibVLCValue(int value)
{
    return value == 0 ? MediaSlaveType::subtitle : MediaSlaveType::audio;
}

int libVLCValue(MediaSlaveType type)
{
    return type == MediaSlaveType::subtitle ? 0 : 1;
}

QString description(MediaSlaveType type)
{
    switch (type) {
    case MediaSlaveType::subtitle:
        return QStringLiteral("subtitle");
    case MediaSlaveType::audio:
        return QStringLiteral("audio");
    }
    // Both enumerators return above; getting here with a value cast from elsewhere is undefined
    // behaviour.
    std::unreachable();
}

} // namespace kordo
