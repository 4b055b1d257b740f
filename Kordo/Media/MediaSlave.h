// One additional input attached to a media: an external subtitle or audio file.
#pragma once

#include "Kordo/Base/HashCombine.h"
#include "Kordo/Media/MediaSlaveType.h"

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kordo {

struct MediaSlave {
    QString uri;
    MediaSlaveType type;
    std::int64_t priority;

    friend bool operator==(const MediaSlave&, const MediaSlave&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::MediaSlave> {
    std::size_t operator()(const kordo::MediaSlave& slave) const noexcept
    {
        std::size_t hash = qHash(slave.uri);
        hash = kordo::hashCombine(hash, static_cast<std::size_t>(slave.type));
        return kordo::hashCombine(hash, std::hash<std::int64_t>{}(slave.priority));
    }
};
