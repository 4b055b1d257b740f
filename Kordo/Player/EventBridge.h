// Turns the engine's events of one native player into player events on the engine's own threads and
// fans them out on two Broadcasters: the bare events, and the events with the address of the native
// player that emitted them. It also reports the end of playback (see PlaybackEndCoordinator). It
// keeps no observable state and never waits for the GUI thread.
#pragma once

#include "Kordo/Base/Broadcaster.h"
#include "Kordo/Base/Mutex.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Player/PlayerEvent.h"
#include "Kordo/Player/SourcedPlayerEvent.h"

#include "engine-shim/shim_core.h"

#include <functional>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct libvlc_event_manager_t;
struct libvlc_event_t;
struct libvlc_media_player_t;

namespace kordo {

class EventBridge {
public:
    // Listens to `eventManager` at once; an event type the engine refuses stays unobserved.
    EventBridge(libvlc_event_manager_t* eventManager, std::shared_ptr<PlaybackEndCoordinator> endCoordinator);
    // Invalidates the bridge first.
    ~EventBridge();

    EventBridge(const EventBridge&) = delete;
    EventBridge& operator=(const EventBridge&) = delete;

    // Moves the listening to the event manager of a new native player; the Broadcasters and their
    // subscribers stay. Does nothing once invalidated.
    void rebind(libvlc_event_manager_t* eventManager);
    // Counts the rebinds: every sourced event carries the generation that heard it.
    std::uint64_t generation() const { return m_context->generation.load(); }
    // Stops listening for good and ends every subscriber's stream; later calls do nothing. Once it
    // returns, no callback of the bridge runs or will run.
    void invalidate();

    // The sourced stream is served before the bare one.
    Broadcaster<PlayerEvent>& events() { return m_context->events; }
    Broadcaster<SourcedPlayerEvent>& sourcedEvents() { return m_context->sourcedEvents; }

    // What subscribers receive for one engine event, in order; consults and updates `coordinator`.
    static void translate(const libvlc_event_t& event, PlaybackEndCoordinator& coordinator,
                          const std::function<void(const PlayerEvent&)>& publish);

private:
    // What the engine's callback reaches; it lives as long as the bridge, which outlives every callback.
    struct Context {
        explicit Context(std::shared_ptr<PlaybackEndCoordinator> coordinator);
        ~Context();
        void publish(std::uintptr_t source, const PlayerEvent& event);

        // This engine reports every chapter change twice, with a report of the unchanged title in
        // between: a repeat of the last chapter or title of the input tells nothing.
        bool repeatsStructure(const PlayerEvent& event);

        Broadcaster<PlayerEvent> events;
        Broadcaster<SourcedPlayerEvent> sourcedEvents;
        const std::shared_ptr<PlaybackEndCoordinator> endCoordinator;
        std::atomic<std::uint64_t> generation{0};

        struct Structure {
            std::optional<std::int64_t> chapter;
            std::optional<std::int64_t> title;
        };
        Mutex<Structure> structure;

        // The engine's player events leave out programs, recording and title lists: those come
        // from a watch on the running input, begun when the player reports that an input opens.
        void watchInput(libvlc_media_player_t* player);
        // Ends the watch; with `forGood`, no later one begins.
        void endInputWatch(bool forGood);
        static void inputEvent(void* opaque, shim_input_event_type_t type, std::int64_t first, std::int64_t second);

        struct InputWatch;
        struct InputWatches {
            std::unique_ptr<InputWatch> current;
            bool ended = false;
        };
        Mutex<InputWatches> inputWatches;
    };

    struct Binding {
        libvlc_event_manager_t* eventManager = nullptr;
        std::vector<int> attachedEventTypes;
        bool invalidated = false;
    };

    static void callback(const libvlc_event_t* event, void* opaque);
    std::vector<int> attach(libvlc_event_manager_t* eventManager);
    void detach(Binding& binding);

    const std::unique_ptr<Context> m_context;
    // Held across each whole rebind and invalidation, engine calls included, so the two never
    // interleave: a rebind racing an invalidation would otherwise detach a registration twice (the
    // engine aborts) or leave one behind whose context is gone. The callback never takes it, so the
    // engine's delivery lock, which detaching takes, cannot deadlock against it.
    Mutex<Binding> m_binding;
};

} // namespace kordo
