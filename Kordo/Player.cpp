/*
 * Builds a player around one native libVLC player, hands out its events, and takes it apart again
 * on the GUI thread. The constructor makes the native player first, then the bridge on its event
 * manager, then starts the event task. The destructor silences whatever could still call back
 * before it hands the native parts to the teardown. Event streams are subscriptions to the bridge,
 * and state changes pass through a forwarding thread.
 */
#include "Player.h"

#include "Drawable.h"
#include "EventBridge.h"
#include "GuiThread.h"
#include "NativePlayerHandleLifetime.h"
#include "NativePlayerRelease.h"
#include "PlaybackEndCoordinator.h"
#include "Precondition.h"

#include <QCoreApplication>
#include <QThread>

#include <vlc/vlc.h>

#include <stop_token>
#include <thread>
#include <utility>

namespace kordo {

namespace {

constexpr std::int64_t intentBufferSize = 16;

} // namespace

std::shared_ptr<Player> Player::create(std::shared_ptr<VLCInstance> instance)
{
    // The last reference may be dropped on another thread, while the destructor asserts the GUI
    // thread, so the deleter moves the deletion there. make_shared takes no deleter, hence the
    // plain new.
    return std::shared_ptr<Player>(new Player(std::move(instance)), [](Player* player) {
        if (isOnGuiThread())
            delete player;
        else
            dispatchToGuiThread([player] { delete player; });
    });
}

Player::Player(std::shared_ptr<VLCInstance> instance)
    : m_instance(std::move(instance))
    , m_endCoordinator(std::make_shared<PlaybackEndCoordinator>())
    , m_playbackIntentBridge(intentBufferSize)
{
    precondition(m_instance != nullptr, "a player without an engine instance");
    assertOnGuiThread();
    libvlc_media_player_t* pointer = libvlc_media_player_new(m_instance->pointer());
    precondition(pointer != nullptr, "the engine refused to make a native player");
    libvlc_event_manager_t* eventManager = libvlc_media_player_event_manager(pointer);
    precondition(eventManager != nullptr, "the engine gave a native player no event manager");
    installNativePlayer(pointer);
    m_eventBridge = std::make_shared<EventBridge>(eventManager, m_endCoordinator);
    startEventTask();
}

Player::~Player()
{
    assertOnGuiThread();
    if (m_eventSubscription)
        m_eventSubscription->cancel();
    m_playbackIntentBridge.finish();
    if (m_equalizer)
        m_equalizer->setOnChange({});
    setNativeDrawable(m_pointer, nullptr);
    // Read before the teardown takes over the native player. A pause still under way counts as
    // paused, whatever state the engine reports meanwhile.
    const bool unpause = m_pauseTransition == PauseTransition::pausing || nativeState() == PlayerState::paused;
    tearDownNativePlayer({m_pointer, m_nativeHandleLifetime, m_eventBridge, takeDrawablesToKeep(), unpause}, {});
}

void Player::assertOnGuiThread() const
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "Player", "used off the GUI thread");
}

void Player::installNativePlayer(libvlc_media_player_t* pointer)
{
    m_pointer = pointer;
    m_nativeHandleLifetime = std::make_shared<NativePlayerHandleLifetime>(pointer);
    m_stopsInFlight = std::make_shared<std::atomic<int>>(0);
}

std::vector<std::shared_ptr<Drawable>> Player::takeDrawablesToKeep()
{
    // Both members are left empty, so a second call returns an empty list and the caller alone
    // holds these references.
    auto keep = std::exchange(m_retainedDrawables, {});
    if (m_drawable)
        keep.push_back(std::exchange(m_drawable, nullptr));
    return keep;
}

EventStream<PlayerEvent> Player::events()
{
    return m_eventBridge->events().subscribe();
}

EventStream<PlayerEvent> Player::events(EventBufferingPolicy policy, std::function<bool(const PlayerEvent&)> filter)
{
    return m_eventBridge->events().subscribe(policy, std::move(filter));
}

EventStream<PlayerState> Player::stateChanges()
{
    auto input = m_eventBridge->events().subscribe(EventBufferingPolicy::unbounded(),
                                                   [](const PlayerEvent& event) { return event.is(PlayerEvent::Kind::stateChanged); });
    auto [output, continuation] = EventStream<PlayerState>::make(EventBufferingPolicy::unbounded());
    std::stop_source stop;
    // Dropping the output stream requests the stop, which ends a wait in next() below even when no
    // further event comes.
    continuation.setOnTermination([stop]() mutable { stop.request_stop(); });
    // The forwarding owns the subscription and ends with it, or when the consumer drops its stream.
    std::thread([input = std::move(input), continuation, token = stop.get_token()]() mutable {
        // The filter above lets only state changes through, so the state can be dereferenced
        // unchecked.
        while (const auto event = input.next(token))
            continuation.yield(*event->state());
        continuation.finish();
    }).detach();
    return std::move(output);
}

} // namespace kordo
