// One renderer discovery service the engine offers.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

namespace kordo {

struct RendererService {
    // The name a RendererDiscoverer is made with.
    QString name;
    QString longName;

    friend bool operator==(const RendererService&, const RendererService&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::RendererService> {
    std::size_t operator()(const kordo::RendererService& service) const noexcept
    {
        return qHashMulti(0, service.name, service.longName);
    }
};
