// One additional input attached to a media: an external subtitle or audio file.
#pragma once

#include "MediaSlaveType.h"

#include <QString>

#include <cstdint>

namespace kordo {

struct MediaSlave {
    QString uri;
    MediaSlaveType type;
    std::int64_t priority;

    friend bool operator==(const MediaSlave&, const MediaSlave&) = default;
};

} // namespace kordo
