// One media discovery service the engine offers.
#pragma once

#include "Kordo/Media/DiscoveryCategory.h"

#include <QHashFunctions>
#include <QString>

#include <functional>

namespace kordo {

struct DiscoveryService {
    // The name a MediaDiscoverer is made with.
    QString name;
    QString longName;
    DiscoveryCategory category = DiscoveryCategory::devices;

    friend bool operator==(const DiscoveryService&, const DiscoveryService&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::DiscoveryService> {
    std::size_t operator()(const kordo::DiscoveryService& service) const noexcept
    {
        return qHashMulti(0, service.name, service.longName, kordo::libVLCValue(service.category));
    }
};
