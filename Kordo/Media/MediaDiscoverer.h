// One engine media discoverer, made for one discovery service: it finds media sources (devices,
// network shares, podcasts, local folders) and keeps what it finds in a media list.
#pragma once

#include "Kordo/Media/DiscoveryCategory.h"
#include "Kordo/Media/DiscoveryService.h"
#include "Kordo/Base/VLCError.h"

#include <QString>

#include <expected>
#include <memory>
#include <vector>

struct libvlc_media_discoverer_t;

namespace kordo {

class MediaList;
class VLCInstance;

class MediaDiscoverer {
public:
    using Result = std::expected<std::shared_ptr<MediaDiscoverer>, VLCError>;

    // `instanceCreationFailed` when the engine has no such service.
    static Result create(const QString& name, std::shared_ptr<VLCInstance> instance);
    // The services of one category, in the engine's order; none when the engine has none.
    static std::vector<DiscoveryService> services(DiscoveryCategory category, const VLCInstance& instance);

    MediaDiscoverer(const MediaDiscoverer&) = delete;
    MediaDiscoverer& operator=(const MediaDiscoverer&) = delete;
    // Returns at once: the engine discoverer is stopped and given back on the utility queue.
    ~MediaDiscoverer();

    libvlc_media_discoverer_t* pointer() const { return m_pointer.get(); }
    const std::shared_ptr<VLCInstance>& instance() const { return m_instance; }

    std::expected<void, VLCError> start();
    void stop();
    bool isRunning() const;
    // A new object on every read, each with its own engine reference to the one engine list.
    std::shared_ptr<MediaList> mediaList() const;

private:
    struct DiscovererRelease {
        void operator()(libvlc_media_discoverer_t* discoverer) const;
    };

    MediaDiscoverer(libvlc_media_discoverer_t* pointer, std::shared_ptr<VLCInstance> instance);

    std::unique_ptr<libvlc_media_discoverer_t, DiscovererRelease> m_pointer;
    std::shared_ptr<VLCInstance> m_instance;
};

} // namespace kordo
