// One engine renderer discoverer, made for one renderer discovery service: while it runs it
// reports each renderer that comes or goes to every subscriber of `events()`.
#pragma once

#include "Kordo/Base/Broadcaster.h"
#include "Kordo/Base/EventStream.h"
#include "Kordo/Media/RendererEvent.h"
#include "Kordo/Media/RendererService.h"
#include "Kordo/Base/VLCError.h"

#include <QString>

#include <expected>
#include <memory>
#include <vector>

struct libvlc_event_t;
struct libvlc_renderer_discoverer_t;

namespace kordo {

class VLCInstance;

class RendererDiscoverer {
public:
    using Result = std::expected<std::shared_ptr<RendererDiscoverer>, VLCError>;

    // `instanceCreationFailed` when the engine has no such service.
    static Result create(const QString& name, std::shared_ptr<VLCInstance> instance);
    // The renderer services, in the engine's order; none when the engine has none.
    static std::vector<RendererService> services(const VLCInstance& instance);

    RendererDiscoverer(const RendererDiscoverer&) = delete;
    RendererDiscoverer& operator=(const RendererDiscoverer&) = delete;
    // Returns at once. On the utility queue the listeners are detached, every event stream ends,
    // and then the engine discoverer is given back while the instance is still held.
    ~RendererDiscoverer();

    libvlc_renderer_discoverer_t* pointer() const { return m_pointer; }
    const std::shared_ptr<VLCInstance>& instance() const { return m_instance; }
    // The user data of the engine listeners.
    void* opaque() const { return m_broadcaster.get(); }

    // Renderers found or lost from now on; a reader that falls behind finds the newest 16 waiting.
    EventStream<RendererEvent> events();

    std::expected<void, VLCError> start();
    void stop();

    // The engine listener: `opaque` is a discoverer's opaque(). Called on engine threads.
    static void handleEngineEvent(const libvlc_event_t* event, void* opaque);

private:
    RendererDiscoverer(libvlc_renderer_discoverer_t* pointer, std::shared_ptr<VLCInstance> instance);

    libvlc_renderer_discoverer_t* const m_pointer;
    const std::shared_ptr<VLCInstance> m_instance;
    const std::shared_ptr<Broadcaster<RendererEvent>> m_broadcaster;
    // Only a listener the engine took may be detached: detaching another aborts the process.
    bool m_addedAttached = false;
    bool m_deletedAttached = false;
};

} // namespace kordo
