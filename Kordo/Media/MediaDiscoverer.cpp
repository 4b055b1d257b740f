/*
 * Lists the engine's discovery services, makes a discoverer for one of them and controls its run.
 * Creation first looks the name up in the service lists, then wraps the engine object together
 * with the instance it was made on. The new discoverer is idle until it is started, and what it
 * finds is read through its media list. Its engine object is released on a background queue, not
 * on the thread that drops the last reference.
 */
#include "Kordo/Media/MediaDiscoverer.h"

#include "Kordo/Media/MediaList.h"
#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Base/VLCInstance.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <array>
#include <utility>

namespace kordo {

void MediaDiscoverer::DiscovererRelease::operator()(libvlc_media_discoverer_t* discoverer) const
{
    // The lambda captures the raw pointer alone, since the owning object is already being
    // destroyed when this runs.
    UtilityQueue::async([discoverer] { libvlc_media_discoverer_release(discoverer); });
}

MediaDiscoverer::Result MediaDiscoverer::create(const QString& name, std::shared_ptr<VLCInstance> instance)
{
    // The engine makes a discoverer for any name and refuses an unknown one only when it starts.
    constexpr std::array categories{DiscoveryCategory::devices, DiscoveryCategory::lan, DiscoveryCategory::podcasts,
                                    DiscoveryCategory::localDirectories};
    // The name must match a service name exactly, not its long display name. The search stops at
    // the first match, so later categories are not queried. `instance` is dereferenced here and
    // must not be null.
    const bool known = std::ranges::any_of(categories, [&](DiscoveryCategory category) {
        return std::ranges::any_of(services(category, *instance), [&](const DiscoveryService& service) { return service.name == name; });
    });
    if (!known)
        return std::unexpected(VLCError::instanceCreationFailed());
    libvlc_media_discoverer_t* pointer = libvlc_media_discoverer_new(instance->pointer(), name.toUtf8().constData());
    if (!pointer)
        return std::unexpected(VLCError::instanceCreationFailed());
    // The constructor is private, which rules out make_shared. The instance is moved only now,
    // after its last use above.
    return std::shared_ptr<MediaDiscoverer>(new MediaDiscoverer(pointer, std::move(instance)));
}

MediaDiscoverer::MediaDiscoverer(libvlc_media_discoverer_t* pointer, std::shared_ptr<VLCInstance> instance)
    : m_pointer(pointer)
    , m_instance(std::move(instance))
{
}

// The work happens in the deleter of `m_pointer`.
MediaDiscoverer::~MediaDiscoverer() = default;

std::vector<DiscoveryService> MediaDiscoverer::services(DiscoveryCategory category, const VLCInstance& instance)
{
    std::vector<DiscoveryService> services;
    libvlc_media_discoverer_description_t** list = nullptr;
    const std::size_t count = libvlc_media_discoverer_list_get(
        instance.pointer(), static_cast<libvlc_media_discoverer_category_t>(libVLCValue(category)), &list);
    if (count == 0 || !list)
        return services;
    for (std::size_t index = 0; index < count; ++index) {
        // Names are copied into QStrings because the descriptions are freed below; null entries
        // are skipped.
        if (const libvlc_media_discoverer_description_t* entry = list[index])
            services.push_back({QString::fromUtf8(entry->psz_name), QString::fromUtf8(entry->psz_longname),
                                discoveryCategoryFromLibVLCValue(entry->i_cat)});
    }
    libvlc_media_discoverer_list_release(list, count);
    return services;
}

std::expected<void, VLCError> MediaDiscoverer::start()
{
    if (libvlc_media_discoverer_start(pointer()) != 0)
        return std::unexpected(VLCError::operationFailed("Start media discovery"));
    return {};
}

void MediaDiscoverer::stop()
{
    libvlc_media_discoverer_stop(pointer());
}

bool MediaDiscoverer::isRunning() const
{
    return libvlc_media_discoverer_is_running(pointer()) != 0;
}

std::shared_ptr<MediaList> MediaDiscoverer::mediaList() const
{
    // The engine call returns a reference of its own, which the new MediaList takes over. An
    // adopted list has no program-side items, so its append(), insert() and remove() answer with
    // an error.
    libvlc_media_list_t* list = libvlc_media_discoverer_media_list(pointer());
    return list ? MediaList::adopting(list) : nullptr;
}

} // namespace kordo
