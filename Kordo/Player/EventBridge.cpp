/*
 * Listens to one native player and passes its events on to two groups of subscribers. An engine
 * event enters at callback(), which first begins or ends the watch on the running input, then has
 * translate() turn it into zero or more player events. Events from the input watch skip
 * translate() and join at Context::publish(), which drops repeats and broadcasts the rest.
 * Rebinding and invalidating change the registrations under one lock, and the input watch has a
 * lock of its own that is never held while a watch is being ended.
 */
#include "Kordo/Player/EventBridge.h"

#include "Kordo/Base/EngineValues.h"
#include "Kordo/Base/Signposts.h"

#include <vlc/vlc.h>

#include <array>
#include <chrono>
#include <optional>

namespace kordo {

namespace {

// libVLC 3 has no events for stopping, a stopping media, updated tracks, recording, title lists or
// programs, and numbers its chapter and title events differently from later versions; its stop and
// end events are handled by translate(), the rest by decode().
constexpr std::array eventTypeTable{
    libvlc_MediaPlayerMediaChanged,
    libvlc_MediaPlayerNothingSpecial,
    libvlc_MediaPlayerOpening,
    libvlc_MediaPlayerBuffering,
    libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerPositionChanged,
    libvlc_MediaPlayerSeekableChanged,
    libvlc_MediaPlayerPausableChanged,
    libvlc_MediaPlayerLengthChanged,
    libvlc_MediaPlayerVout,
    libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerESDeleted,
    libvlc_MediaPlayerESSelected,
    libvlc_MediaPlayerCorked,
    libvlc_MediaPlayerUncorked,
    libvlc_MediaPlayerMuted,
    libvlc_MediaPlayerUnmuted,
    libvlc_MediaPlayerAudioVolume,
    libvlc_MediaPlayerAudioDevice,
    libvlc_MediaPlayerChapterChanged,
    libvlc_MediaPlayerTitleChanged,
    libvlc_MediaPlayerSnapshotTaken,
};

// The events that map one to one. Engine integers widen with their sign.
std::optional<PlayerEvent> decode(const libvlc_event_t& event)
{
    const auto& payload = event.u;
    switch (event.type) {
    case libvlc_MediaPlayerNothingSpecial:
        return PlayerEvent::stateChanged(PlayerState::idle);
    case libvlc_MediaPlayerOpening:
        return PlayerEvent::stateChanged(PlayerState::opening);
    case libvlc_MediaPlayerBuffering:
        // The engine reports percent.
        return PlayerEvent::bufferingProgress(payload.media_player_buffering.new_cache / 100);
    case libvlc_MediaPlayerPlaying:
        return PlayerEvent::stateChanged(PlayerState::playing);
    case libvlc_MediaPlayerPaused:
        return PlayerEvent::stateChanged(PlayerState::paused);
    case libvlc_MediaPlayerEncounteredError:
        return PlayerEvent::encounteredError();
    case libvlc_MediaPlayerTimeChanged:
        return PlayerEvent::timeChanged(engineMilliseconds(payload.media_player_time_changed.new_time));
    case libvlc_MediaPlayerPositionChanged:
        return PlayerEvent::positionChanged(payload.media_player_position_changed.new_position);
    case libvlc_MediaPlayerSeekableChanged:
        return PlayerEvent::seekableChanged(payload.media_player_seekable_changed.new_seekable != 0);
    case libvlc_MediaPlayerPausableChanged:
        return PlayerEvent::pausableChanged(payload.media_player_pausable_changed.new_pausable != 0);
    case libvlc_MediaPlayerLengthChanged:
        return PlayerEvent::lengthChanged(engineMilliseconds(payload.media_player_length_changed.new_length));
    case libvlc_MediaPlayerVout:
        return PlayerEvent::voutChanged(payload.media_player_vout.new_count);
    // Three engine events share one player event, which does not say which track changed or how.
    case libvlc_MediaPlayerESAdded:
    case libvlc_MediaPlayerESDeleted:
    case libvlc_MediaPlayerESSelected:
        return PlayerEvent::tracksChanged();
    case libvlc_MediaPlayerCorked:
        return PlayerEvent::corked();
    case libvlc_MediaPlayerUncorked:
        return PlayerEvent::uncorked();
    case libvlc_MediaPlayerMuted:
        return PlayerEvent::muted();
    case libvlc_MediaPlayerUnmuted:
        return PlayerEvent::unmuted();
    case libvlc_MediaPlayerAudioVolume:
        return PlayerEvent::volumeChanged(payload.media_player_audio_volume.volume);
    case libvlc_MediaPlayerAudioDevice:
        return PlayerEvent::audioDeviceChanged(optionalEngineText(payload.media_player_audio_device.device));
    case libvlc_MediaPlayerChapterChanged:
        return PlayerEvent::chapterChanged(payload.media_player_chapter_changed.new_chapter);
    case libvlc_MediaPlayerTitleChanged:
        return PlayerEvent::titleSelectionChanged(payload.media_player_title_changed.new_title);
    case libvlc_MediaPlayerSnapshotTaken:
        // A snapshot without a file tells nobody anything.
        if (const auto fileName = optionalEngineText(payload.media_player_snapshot_taken.psz_filename))
            return PlayerEvent::snapshotTaken(*fileName);
        return std::nullopt;
    // Stop, end and media changes do not get this far, because translate() returns before decoding
    // them.
    default:
        return std::nullopt;
    }
}

bool startsInput(const PlayerEvent& event)
{
    // An event that carries no state equals none of the three, so it never counts as a start.
    const auto state = event.state();
    return state == PlayerState::opening || state == PlayerState::playing || state == PlayerState::paused;
}

void publishStopping(const std::function<void(const PlayerEvent&)>& publish)
{
    publish(PlayerEvent::stateChanged(PlayerState::stopping));
    publish(PlayerEvent::mediaStopping());
}

// The order is fixed: stopping, media stopping, stopped, end reached. With announcesStopping false
// the first two are left out, and without endsInput nothing is published at all, even if the other
// flags are set.
void publishStop(const PlaybackEndCoordinator::Stop& stop, const std::function<void(const PlayerEvent&)>& publish)
{
    if (!stop.endsInput)
        return;
    if (stop.announcesStopping)
        publishStopping(publish);
    publish(PlayerEvent::stateChanged(PlayerState::stopped));
    if (stop.reachedEnd)
        publish(PlayerEvent::endReached());
}

} // namespace

void EventBridge::translate(const libvlc_event_t& event, PlaybackEndCoordinator& coordinator,
                            const std::function<void(const PlayerEvent&)>& publish)
{
    switch (event.type) {
    case libvlc_MediaPlayerEndReached:
        // The input ran out; the engine's stop follows and decides about the end.
        if (coordinator.inputEnding())
            publishStopping(publish);
        return;
    case libvlc_MediaPlayerStopped:
        publishStop(coordinator.engineStopped(), publish);
        return;
    case libvlc_MediaPlayerMediaChanged:
        // The old input's stop goes out before the media change, so subscribers see the old
        // playback finish before they hear of the new media.
        publishStop(coordinator.mediaReplaced(), publish);
        publish(PlayerEvent::mediaChanged());
        return;
    default:
        break;
    }
    const auto decoded = decode(event);
    if (!decoded)
        return;
    // The coordinator learns of a started input before subscribers do, but of an error only after
    // the error has been published.
    if (startsInput(*decoded))
        coordinator.inputStarted();
    publish(*decoded);
    if (decoded->is(PlayerEvent::Kind::encounteredError))
        coordinator.errorSeen();
}

// The shim gets the address of this object as its opaque pointer, so it is held by unique_ptr:
// handing over ownership leaves the object where it is. The source is the player's address, so
// input events carry the same origin as the player's own. The destructor body ends the watch while
// the other fields are still valid for a last callback.
struct EventBridge::Context::InputWatch {
    Context* context;
    std::uintptr_t source;
    shim_input_watch_t* watch = nullptr;

    ~InputWatch() { shim_input_watch_delete(watch); }
};

EventBridge::Context::Context(std::shared_ptr<PlaybackEndCoordinator> coordinator)
    : events(64)
    , sourcedEvents(64)
    , endCoordinator(std::move(coordinator))
{
}

// Defined here because the header only declares InputWatch, and destroying the unique_ptr to it
// needs the full type.
EventBridge::Context::~Context() = default;

void EventBridge::Context::watchInput(libvlc_media_player_t* player)
{
    // An input's watch ends before the next begins; neither is done under the lock, since ending
    // one waits for its callbacks.
    endInputWatch(false);
    auto fresh = std::make_unique<InputWatch>(InputWatch{this, reinterpret_cast<std::uintptr_t>(player)});
    // A callback may arrive before this assignment is done; inputEvent() reads only the context
    // and the source, which are already set.
    fresh->watch = shim_input_watch_new(player, &Context::inputEvent, fresh.get());
    // If the bridge was invalidated in the meantime, the new watch comes back out as `late` and is
    // destroyed at the end of the function, after the lock is released. Otherwise it becomes the
    // current one and `late` is empty.
    auto late = inputWatches.withLock([&](InputWatches& watches) {
        if (watches.ended)
            return std::move(fresh);
        watches.current = std::move(fresh);
        return std::unique_ptr<InputWatch>();
    });
}

void EventBridge::Context::endInputWatch(bool forGood)
{
    // The watch is only moved out under the lock and destroyed when the function returns. Once
    // set, `ended` stays set, so a later call with false cannot allow watches again.
    auto ending = inputWatches.withLock([&](InputWatches& watches) {
        watches.ended = watches.ended || forGood;
        return std::move(watches.current);
    });
}

// Only a program selection uses both numbers; the other types read the first or none. A type
// outside the list yields no event.
void EventBridge::Context::inputEvent(void* opaque, shim_input_event_type_t type, std::int64_t first, std::int64_t second)
{
    const auto& watch = *static_cast<InputWatch*>(opaque);
    const auto event = [&]() -> std::optional<PlayerEvent> {
        switch (type) {
        case shim_input_program_added:
            return PlayerEvent::programAdded(first);
        case shim_input_program_deleted:
            return PlayerEvent::programDeleted(first);
        case shim_input_program_selected:
            return PlayerEvent::programSelected({first, second});
        case shim_input_program_updated:
            return PlayerEvent::programUpdated(first);
        case shim_input_record_changed:
            // This engine does not say where the recording went.
            return PlayerEvent::recordingChanged({first != 0, std::nullopt});
        case shim_input_title_list_changed:
            return PlayerEvent::titleListChanged();
        }
        return std::nullopt;
    }();
    if (event)
        watch.context->publish(watch.source, *event);
}

// Remembers the last chapter and title, and says whether the event merely repeats one. For chapter
// 3, title 0, chapter 3, the first two are new and the third is a repeat, because the title report
// leaves the remembered chapter alone. An opening or a media change clears both, so chapter 3 of
// the next input is reported again.
bool EventBridge::Context::repeatsStructure(const PlayerEvent& event)
{
    return structure.withLock([&](Structure& last) {
        if (const auto chapter = event.chapter()) {
            const bool repeat = last.chapter == chapter;
            last.chapter = chapter;
            return repeat;
        }
        if (const auto title = event.titleIndex()) {
            const bool repeat = last.title == title;
            last.title = title;
            return repeat;
        }
        if (event.state() == PlayerState::opening || event.is(PlayerEvent::Kind::mediaChanged))
            last = Structure{};
        return false;
    });
}

void EventBridge::Context::publish(std::uintptr_t source, const PlayerEvent& event)
{
    // Checked before looking for subscribers, so the remembered chapter and title stay current
    // even while nobody listens. Player events and input events both come through here.
    if (repeatsStructure(event))
        return;
    if (sourcedEvents.hasSubscribers())
        sourcedEvents.broadcast(SourcedPlayerEvent{source, event, generation.load()});
    if (events.hasSubscribers())
        events.broadcast(event);
}

EventBridge::EventBridge(libvlc_event_manager_t* eventManager, std::shared_ptr<PlaybackEndCoordinator> endCoordinator)
    : m_context(std::make_unique<Context>(std::move(endCoordinator)))
{
    // The context must be complete by now: the engine gets its address here and may call back
    // before the constructor returns. The binding is filled in afterwards, as no other caller can
    // have the bridge yet.
    auto attached = attach(eventManager);
    m_binding.withLock([&](Binding& binding) {
        binding.eventManager = eventManager;
        binding.attachedEventTypes = std::move(attached);
    });
}

EventBridge::~EventBridge()
{
    invalidate();
}

void EventBridge::rebind(libvlc_event_manager_t* eventManager)
{
    m_binding.withLock([&](Binding& binding) {
        if (binding.invalidated)
            return;
        // Once detached, and its input's watch ended, the old native player reports nothing more:
        // what it reported before carries the old generation.
        detach(binding);
        m_context->endInputWatch(false);
        // Raised after the old player has gone silent and before the new one is attached, so an
        // event of the new player cannot carry the old number.
        ++m_context->generation;
        binding.eventManager = eventManager;
        binding.attachedEventTypes = attach(eventManager);
    });
}

void EventBridge::invalidate()
{
    // The flag is tested and set under the lock, so just one call goes on to end the watch and the
    // streams, including when the destructor follows an explicit invalidation.
    const bool invalidatedNow = m_binding.withLock([&](Binding& binding) {
        if (binding.invalidated)
            return false;
        binding.invalidated = true;
        detach(binding);
        return true;
    });
    if (!invalidatedNow)
        return;
    // With the player events already detached, no opening can begin another watch. Ending the
    // current one before the streams finish means that no input callback is still publishing when
    // they close.
    m_context->endInputWatch(true);
    m_context->events.finishSubscribers();
    m_context->sourcedEvents.finishSubscribers();
}

void EventBridge::callback(const libvlc_event_t* event, void* opaque)
{
    if (!event || !opaque)
        return;
    SignpostInterval interval("EventBridge.callback");
    Context& context = *static_cast<Context*>(opaque);
    const auto source = reinterpret_cast<std::uintptr_t>(event->p_obj);
    // The player reports an opening from its new input's own thread, before the input reports
    // anything itself; a stop or a new media ends the input.
    if (event->type == libvlc_MediaPlayerOpening)
        context.watchInput(static_cast<libvlc_media_player_t*>(event->p_obj));
    else if (event->type == libvlc_MediaPlayerStopped || event->type == libvlc_MediaPlayerMediaChanged)
        context.endInputWatch(false);
    // For a stop or a media change the input's watch has already ended, so its program and
    // recording events cannot trail behind the events published here.
    translate(*event, *context.endCoordinator, [&](const PlayerEvent& decoded) { context.publish(source, decoded); });
}

// Returns just the types the engine accepted, which is the list detach() relies on. A null event
// manager gives an empty list, so the later detach makes no engine call.
std::vector<int> EventBridge::attach(libvlc_event_manager_t* eventManager)
{
    std::vector<int> attached;
    if (!eventManager)
        return attached;
    attached.reserve(eventTypeTable.size());
    for (const auto type : eventTypeTable) {
        if (libvlc_event_attach(eventManager, type, &EventBridge::callback, m_context.get()) == 0)
            attached.push_back(type);
    }
    return attached;
}

// Only what was attached is detached: the engine aborts on a registration it does not have.
void EventBridge::detach(Binding& binding)
{
    // The engine finds a registration by type, function and opaque pointer together, so these must
    // be the same as in attach().
    for (const auto type : binding.attachedEventTypes)
        libvlc_event_detach(binding.eventManager, type, &EventBridge::callback, m_context.get());
    // Emptying the list makes another detach of the same binding do nothing.
    binding.attachedEventTypes.clear();
}

} // namespace kordo
