// The event bridge on real native players of the engine, playing the fixture media.
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Base/VLCInstance.h"

#include "tests/kordo/HeadlessEngine.h"
#include "tests/kordo/StreamReading.h"
#include "tests/support/TestSupport.h"

#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::takeWaiting;

namespace {

class NativePlayer {
public:
    NativePlayer()
        : m_pointer(libvlc_media_player_new(test::headlessInstance()->pointer()))
    {
    }
    ~NativePlayer() { libvlc_media_player_release(m_pointer); }

    NativePlayer(const NativePlayer&) = delete;
    NativePlayer& operator=(const NativePlayer&) = delete;

    libvlc_media_player_t* pointer() const { return m_pointer; }
    libvlc_event_manager_t* eventManager() const { return libvlc_media_player_event_manager(m_pointer); }
    std::uintptr_t address() const { return reinterpret_cast<std::uintptr_t>(m_pointer); }

    // The fixture files are two seconds long: the tests play only their last half second.
    void load(const std::string& name)
    {
        auto media = Media::fromPath(QString::fromStdString(zivo::test::mediaPath(name).string()));
        ASSERT_TRUE(media);
        (*media)->addOption(":start-time=1.5");
        libvlc_media_player_set_media(m_pointer, (*media)->pointer());
    }

    void play(const std::string& name)
    {
        load(name);
        ASSERT_EQ(libvlc_media_player_play(m_pointer), 0);
    }

    // Synchronous: its stop event has been delivered when it returns.
    void stop() { libvlc_media_player_stop(m_pointer); }

private:
    libvlc_media_player_t* m_pointer;
};

const PlayerEvent& eventOf(const PlayerEvent& event)
{
    return event;
}

const PlayerEvent& eventOf(const SourcedPlayerEvent& sourced)
{
    return sourced.event;
}

// Takes events up to the first that `last` accepts, then whatever is already waiting behind it.
template <typename Event>
std::vector<Event> takeThrough(EventStream<Event>& stream, const std::function<bool(const PlayerEvent&)>& last)
{
    std::vector<Event> taken;
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    while (auto next = stream.nextBefore(deadline)) {
        taken.push_back(*next);
        if (last(eventOf(*next)))
            break;
    }
    for (auto& waiting : takeWaiting(stream))
        taken.push_back(std::move(waiting));
    return taken;
}

bool isStopped(const PlayerEvent& event)
{
    return event.state() == PlayerState::stopped;
}

// Takes events through the player's stop and all that the engine's callback adds after it: the
// engine reports a media change on the calling thread only once no callback of the player runs.
template <typename Event>
std::vector<Event> takeThroughStop(EventStream<Event>& stream, NativePlayer& player)
{
    auto taken = takeThrough(stream, isStopped);
    player.load("tone.wav");
    for (auto& event : takeThrough(stream, [](const PlayerEvent& event) { return event.is(PlayerEvent::Kind::mediaChanged); }))
        taken.push_back(std::move(event));
    return taken;
}

// The events that tell how a playback went, as text; buffering, time and track reports are left out.
template <typename Event>
std::vector<std::string> milestones(const std::vector<Event>& events)
{
    std::vector<std::string> texts;
    for (const auto& item : events) {
        const PlayerEvent& event = eventOf(item);
        using Kind = PlayerEvent::Kind;
        if (event.is(Kind::stateChanged) || event.is(Kind::encounteredError) || event.is(Kind::mediaStopping)
            || event.is(Kind::endReached))
            texts.push_back(description(event).toStdString());
    }
    return texts;
}

const std::vector<std::string> playedToTheEnd{
    "stateChanged(opening)", "stateChanged(playing)",
    "stateChanged(stopping)", "mediaStopping",
    "stateChanged(stopped)", "endReached",
};

const std::vector<std::string> stoppedByTheWrapper{
    "stateChanged(opening)", "stateChanged(playing)",
    "stateChanged(stopping)", "mediaStopping",
    "stateChanged(stopped)",
};

struct Bridged {
    NativePlayer player;
    std::shared_ptr<PlaybackEndCoordinator> coordinator = std::make_shared<PlaybackEndCoordinator>();
    EventBridge bridge{player.eventManager(), coordinator};
};

} // namespace

TEST(EventBridgeTests, APlaybackToTheEndIsReportedOnceWithItsSourceAndALaterStopAddsNothing)
{
    Bridged bridged;
    auto stream = bridged.bridge.sourcedEvents().subscribe(EventBufferingPolicy::unbounded());
    bridged.player.play("tone.wav");

    auto events = takeThrough(stream, isStopped);
    // The engine reports this stop as well, though nothing was left to stop. It returns once the
    // engine's own stop and its callback are done, so the end is waiting by then.
    bridged.player.stop();
    for (auto& event : takeWaiting(stream))
        events.push_back(std::move(event));
    EXPECT_EQ(milestones(events), playedToTheEnd);
    for (const auto& event : events)
        EXPECT_EQ(event.source, bridged.player.address()) << description(event.event).toStdString();
}

TEST(EventBridgeTests, InputsThatFailAreNoEnd)
{
    for (const auto* name : {"missing.wav", "empty.wav"}) {
        Bridged bridged;
        auto stream = bridged.bridge.events().subscribe(EventBufferingPolicy::unbounded());
        bridged.player.play(name);
        const std::vector<std::string> expected{
            "stateChanged(opening)", "encounteredError",
            "stateChanged(stopping)", "mediaStopping",
            "stateChanged(stopped)",
        };
        EXPECT_EQ(milestones(takeThroughStop(stream, bridged.player)), expected) << name;
    }
}

TEST(EventBridgeTests, TheWrappersStopsAreNoEndButTheNextNaturalEndIs)
{
    Bridged bridged;
    auto stream = bridged.bridge.events().subscribe(EventBufferingPolicy::unbounded());

    // A player that never played reports a stop too.
    bridged.player.stop();
    EXPECT_EQ(milestones(takeWaiting(stream)), std::vector<std::string>{});

    bridged.player.play("tone.wav");
    takeThrough(stream, [](const PlayerEvent& event) { return event.state() == PlayerState::playing; });
    bridged.coordinator->setLibraryStopPending();
    bridged.player.stop();
    EXPECT_EQ(milestones(takeWaiting(stream)), (std::vector<std::string>{"stateChanged(stopping)",
                                                                      "mediaStopping",
                                                                      "stateChanged(stopped)"}));

    bridged.player.play("tone.wav");
    EXPECT_EQ(milestones(takeThroughStop(stream, bridged.player)), playedToTheEnd);
}

TEST(EventBridgeTests, UnderAMediaListPlayerTheEndIsNotReported)
{
    Bridged bridged;
    bridged.coordinator->setSuppressSynthesis(true);
    auto stream = bridged.bridge.events().subscribe(EventBufferingPolicy::unbounded());
    bridged.player.play("tone.wav");
    EXPECT_EQ(milestones(takeThroughStop(stream, bridged.player)), stoppedByTheWrapper);
}

TEST(EventBridgeTests, WithoutSubscribersAnErrorIsStillConsumedByItsStop)
{
    Bridged bridged;
    // The test's own listener, attached after the bridge's, so it hears each event after the bridge.
    std::atomic<int> stops = 0;
    const auto countStop = [](const libvlc_event_t*, void* counter) { ++*static_cast<std::atomic<int>*>(counter); };
    ASSERT_EQ(libvlc_event_attach(bridged.player.eventManager(), libvlc_MediaPlayerStopped, countStop, &stops), 0);

    bridged.player.play("missing.wav");
    ASSERT_TRUE(zivo::test::waitUntil([&] { return stops == 1; }));
    EXPECT_EQ(bridged.coordinator->endState(), PlaybackEndCoordinator::EndState{});

    auto stream = bridged.bridge.events().subscribe(EventBufferingPolicy::unbounded());
    bridged.player.play("tone.wav");
    EXPECT_EQ(milestones(takeThroughStop(stream, bridged.player)), playedToTheEnd);
    libvlc_event_detach(bridged.player.eventManager(), libvlc_MediaPlayerStopped, countStop, &stops);
}

TEST(EventBridgeTests, ASubscriberOfTheBareStreamAloneHearsTheEnd)
{
    Bridged bridged;
    auto stream = bridged.bridge.events().subscribe(EventBufferingPolicy::unbounded());
    ASSERT_FALSE(bridged.bridge.sourcedEvents().hasSubscribers());
    bridged.player.play("tone.wav");
    EXPECT_EQ(milestones(takeThroughStop(stream, bridged.player)), playedToTheEnd);
}

TEST(EventBridgeTests, ARebindMovesTheListeningAndKeepsTheSubscribers)
{
    // Made first, so the bridge is gone before it.
    NativePlayer replacement;
    Bridged bridged;
    auto stream = bridged.bridge.sourcedEvents().subscribe(EventBufferingPolicy::unbounded());
    const auto generation = bridged.bridge.generation();
    bridged.bridge.rebind(replacement.eventManager());
    EXPECT_EQ(bridged.bridge.generation(), generation + 1);

    // The engine reports a media change on the calling thread: the old player's would be waiting now.
    bridged.player.load("tone.wav");
    EXPECT_TRUE(takeWaiting(stream).empty());

    replacement.play("tone.wav");
    const auto events = takeThroughStop(stream, replacement);
    EXPECT_EQ(milestones(events), playedToTheEnd);
    for (const auto& event : events) {
        EXPECT_EQ(event.source, replacement.address()) << description(event.event).toStdString();
        EXPECT_EQ(event.generation, generation + 1) << description(event.event).toStdString();
    }
}

TEST(EventBridgeTests, InvalidationEndsTheStreamsOnceAndForAll)
{
    NativePlayer replacement;
    Bridged bridged;
    auto bare = bridged.bridge.events().subscribe();
    auto sourced = bridged.bridge.sourcedEvents().subscribe();

    bridged.bridge.invalidate();
    EXPECT_FALSE(bare.next());
    EXPECT_FALSE(sourced.next());
    bridged.bridge.invalidate();
    bridged.bridge.rebind(replacement.eventManager());

    // Later subscriptions are accepted, and hear nothing of either player.
    auto late = bridged.bridge.events().subscribe(EventBufferingPolicy::unbounded());
    bridged.player.load("tone.wav");
    replacement.load("tone.wav");
    EXPECT_TRUE(takeWaiting(late).empty());
}

// A rebind racing an invalidation must neither detach a registration twice (the engine aborts) nor
// leave one behind (its context is freed with the bridge).
TEST(EventBridgeTests, RebindsRacingAnInvalidationLeaveNoListenerBehind)
{
    NativePlayer first;
    NativePlayer second;
    for (int round = 0; round < 50; ++round) {
        auto coordinator = std::make_shared<PlaybackEndCoordinator>();
        auto bridge = std::make_unique<EventBridge>(first.eventManager(), coordinator);
        std::atomic<bool> started = false;
        std::jthread rebinding([&] {
            started = true;
            for (int rebind = 0; rebind < 20; ++rebind)
                bridge->rebind(rebind % 2 == 0 ? second.eventManager() : first.eventManager());
        });
        while (!started)
            std::this_thread::yield();
        bridge->invalidate();
        rebinding.join();

        auto late = bridge->events().subscribe(EventBufferingPolicy::unbounded());
        first.load("tone.wav");
        second.load("tone.wav");
        ASSERT_TRUE(takeWaiting(late).empty()) << "round " << round;
    }
}
