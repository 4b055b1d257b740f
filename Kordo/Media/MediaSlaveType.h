// The kind of an extra input attached to a media: an external subtitle or audio file.
#pragma once

#include <QString>

namespace kordo {

enum class MediaSlaveType {
    subtitle,
    audio,
};

// The engine's 0 is a subtitle; every other number reads as audio.
MediaSlaveType mediaSlaveTypeFromLibVLCValue(int value);
int libVLCValue(MediaSlaveType type);
QString description(MediaSlaveType type);

} // namespace kordo
