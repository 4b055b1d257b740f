// One output device of the audio output module in use.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

namespace kordo {

struct AudioDevice {
    QString deviceId;
    QString deviceDescription;

    const QString& id() const { return deviceId; }

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::AudioDevice> {
    std::size_t operator()(const kordo::AudioDevice& device) const noexcept
    {
        return qHashMulti(0, device.deviceId, device.deviceDescription);
    }
};
