#include "Kordo/Player/Player.h"

#include "Kordo/Player/ABLoop.h"
#include "Kordo/Player/Drawable.h"
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Base/GuiThread.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/NativePlayerRelease.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Base/Precondition.h"

#include <QThread>

#include <vlc/vlc.h>

#include <utility>

namespace kordo {

namespace {

constexpr std::int64_t intentBufferSize = 16;

} // namespace

std::shared_ptr<Player> Player::create(std::shared_ptr<VLCInstance> instance)
{
    return ownedOnGuiThread(new Player(std::move(instance)));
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
    setUpMarqueeRestore();
}

Player::~Player()
{
    assertOnGuiThread();
    if (m_eventSubscription)
        m_eventSubscription->cancel();
    m_playbackIntentBridge.finish();
    if (m_equalizer)
        m_equalizer->removeOnChange(m_equalizerActionToken);
    setNativeDrawable(*m_nativeHandleLifetime, nullptr);
    const bool unpause = m_pauseTransition == PauseTransition::pausing || nativeState() == PlayerState::paused;
    tearDownNativePlayer({m_pointer, m_nativeHandleLifetime, m_eventBridge, takeDrawablesToKeep(), unpause}, {});
}

void Player::assertOnGuiThread() const
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "Player", "used off the GUI thread");
}

void Player::installNativePlayer(libvlc_media_player_t* pointer)
{
    // A loop belongs to the native player it was set on.
    endABLoop();
    m_pointer = pointer;
    m_nativeHandleLifetime = std::make_shared<NativePlayerHandleLifetime>(pointer);
    m_stopsInFlight = std::make_shared<std::atomic<int>>(0);
    emit nativeHandleLifetimeChanged();
}

void Player::setAttachedMediaListPlayer(std::weak_ptr<MediaListPlayer> listPlayer)
{
    const bool differs = listPlayer.owner_before(m_attachedMediaListPlayer) || m_attachedMediaListPlayer.owner_before(listPlayer);
    m_attachedMediaListPlayer = std::move(listPlayer);
    if (differs)
        emit attachedMediaListPlayerChanged();
}

VLCError Player::shutDownError()
{
    // A shut down Player hears nothing of its native player any more: whatever it started would play
    // on while the Player reads idle.
    return VLCError::invalidState("the Player is shut down");
}

std::vector<std::shared_ptr<Drawable>> Player::takeDrawablesToKeep()
{
    auto keep = std::exchange(m_retainedDrawables, {});
    if (m_drawable)
        keep.push_back(std::exchange(m_drawable, nullptr));
    return keep;
}

namespace {

// What a stream of a shut down Player gives: its engine events reach nobody any more.
template <typename T>
EventStream<T> endedStream()
{
    auto [stream, continuation] = EventStream<T>::make(EventBufferingPolicy::newest(1));
    continuation.finish();
    return std::move(stream);
}

} // namespace

EventStream<PlayerEvent> Player::events()
{
    if (m_isShutdown)
        return endedStream<PlayerEvent>();
    return m_eventBridge->events().subscribe();
}

EventStream<PlayerEvent> Player::events(EventBufferingPolicy policy, std::function<bool(const PlayerEvent&)> filter)
{
    if (m_isShutdown)
        return endedStream<PlayerEvent>();
    return m_eventBridge->events().subscribe(policy, std::move(filter));
}

EventStream<PlayerState> Player::stateChanges()
{
    if (m_isShutdown)
        return endedStream<PlayerState>();
    auto [output, continuation] = EventStream<PlayerState>::make(EventBufferingPolicy::unbounded());
    // The states are forwarded as the events are broadcast, by a forwarder that only the subscription
    // holds: the output ends the moment the subscription does, so a teardown has ended it before it
    // goes on to stop the native player.
    struct Forwarder {
        EventStream<PlayerState>::Continuation output;
        ~Forwarder() { output.finish(); }
    };
    auto forwarder = std::make_shared<Forwarder>(continuation);
    auto subscription = std::make_shared<EventStream<PlayerEvent>>(
        m_eventBridge->events().subscribe(EventBufferingPolicy::unbounded(), [forwarder](const PlayerEvent& event) {
            if (const auto state = event.state())
                forwarder->output.yield(*state);
            // Nothing is kept for the subscription itself: the forwarder has taken what it needs.
            return false;
        }));
    // The consumer giving up ends the subscription, and with it the forwarding.
    continuation.setOnTermination([subscription] { subscription->cancel(); });
    return std::move(output);
}

} // namespace kordo
