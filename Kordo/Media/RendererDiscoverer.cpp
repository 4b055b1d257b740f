/*
 * Wraps a libVLC renderer discoverer and turns its callbacks into event streams. The constructor
 * attaches one static handler for found and lost renderers, which passes each on through a shared
 * broadcaster; discovery itself begins with start. A reader that wants the first renderers must
 * call events before start. The handler's user data is the broadcaster and not the discoverer, so
 * callbacks stay valid while teardown is pending on the utility queue.
 */
#include "Kordo/Media/RendererDiscoverer.h"

#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Base/VLCInstance.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <utility>

namespace kordo {

namespace {

constexpr std::int64_t discoveryEventBufferSize = 16;

} // namespace

RendererDiscoverer::Result RendererDiscoverer::create(const QString& name, std::shared_ptr<VLCInstance> instance)
{
    // The engine makes a discoverer for any name and refuses an unknown one only when it starts.
    if (!std::ranges::any_of(services(*instance), [&](const RendererService& service) { return service.name == name; }))
        return std::unexpected(VLCError::instanceCreationFailed());
    libvlc_renderer_discoverer_t* pointer = libvlc_renderer_discoverer_new(instance->pointer(), name.toUtf8().constData());
    if (!pointer)
        return std::unexpected(VLCError::instanceCreationFailed());
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<RendererDiscoverer>(new RendererDiscoverer(pointer, std::move(instance)));
}

RendererDiscoverer::RendererDiscoverer(libvlc_renderer_discoverer_t* pointer, std::shared_ptr<VLCInstance> instance)
    : m_pointer(pointer)
    , m_instance(std::move(instance))
    , m_broadcaster(std::make_shared<Broadcaster<RendererEvent>>(discoveryEventBufferSize))
{
    libvlc_event_manager_t* events = libvlc_renderer_discoverer_event_manager(m_pointer);
    // Attaching returns 0 on success; the result is kept for each listener so that the destructor
    // detaches just those that were taken.
    m_addedAttached = libvlc_event_attach(events, libvlc_RendererDiscovererItemAdded, &handleEngineEvent, opaque()) == 0;
    m_deletedAttached = libvlc_event_attach(events, libvlc_RendererDiscovererItemDeleted, &handleEngineEvent, opaque()) == 0;
}

RendererDiscoverer::~RendererDiscoverer()
{
    // Everything needed is captured by value, since this object may be gone when the task runs;
    // the shared pointers keep the broadcaster and instance alive until then.
    UtilityQueue::async([pointer = m_pointer, broadcaster = m_broadcaster, instance = m_instance,
                         added = m_addedAttached, deleted = m_deletedAttached]() mutable {
        libvlc_event_manager_t* events = libvlc_renderer_discoverer_event_manager(pointer);
        // A detach must name the same event, function and user data as the attach;
        // broadcaster.get() is the pointer that opaque() supplied.
        if (added)
            libvlc_event_detach(events, libvlc_RendererDiscovererItemAdded, &handleEngineEvent, broadcaster.get());
        if (deleted)
            libvlc_event_detach(events, libvlc_RendererDiscovererItemDeleted, &handleEngineEvent, broadcaster.get());
        broadcaster->finish();
        libvlc_renderer_discoverer_release(pointer);
        broadcaster.reset();
        // Dropped last, because the discoverer was created from this instance.
        instance.reset();
    });
}

std::vector<RendererService> RendererDiscoverer::services(const VLCInstance& instance)
{
    std::vector<RendererService> services;
    libvlc_rd_description_t** list = nullptr;
    const std::size_t count = libvlc_renderer_discoverer_list_get(instance.pointer(), &list);
    if (count == 0 || !list)
        return services;
    for (std::size_t index = 0; index < count; ++index) {
        if (const libvlc_rd_description_t* entry = list[index])
            services.push_back({QString::fromUtf8(entry->psz_name), QString::fromUtf8(entry->psz_longname)});
    }
    // Frees the list with its texts, which is why they were copied into QStrings first.
    libvlc_renderer_discoverer_list_release(list, count);
    return services;
}

EventStream<RendererEvent> RendererDiscoverer::events()
{
    return m_broadcaster->subscribe();
}

std::expected<void, VLCError> RendererDiscoverer::start()
{
    if (libvlc_renderer_discoverer_start(m_pointer) != 0)
        return std::unexpected(VLCError::operationFailed("Start renderer discovery"));
    return {};
}

void RendererDiscoverer::stop()
{
    libvlc_renderer_discoverer_stop(m_pointer);
}

// Static so that libVLC can call it through a plain function pointer; it touches the broadcaster
// and no discoverer member.
void RendererDiscoverer::handleEngineEvent(const libvlc_event_t* event, void* opaque)
{
    if (!event || !opaque)
        return;
    auto* broadcaster = static_cast<Broadcaster<RendererEvent>*>(opaque);
    switch (event->type) {
    case libvlc_RendererDiscovererItemAdded:
        // The item is only lent for the callback; holding takes a reference, so subscribers can
        // keep it afterwards.
        if (libvlc_renderer_item_t* item = event->u.renderer_discoverer_item_added.item)
            broadcaster->broadcast(RendererEvent::itemAdded(RendererItem::holding(item)));
        break;
    case libvlc_RendererDiscovererItemDeleted:
        if (libvlc_renderer_item_t* item = event->u.renderer_discoverer_item_deleted.item)
            broadcaster->broadcast(RendererEvent::itemDeleted(RendererItem::holding(item)));
        break;
    default:
        break;
    }
}

} // namespace kordo
