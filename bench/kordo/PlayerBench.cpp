// The Player against a real engine: how soon a local WAV plays, how soon an engine event reaches an
// observed property on the GUI thread, and whether making and dropping Players keeps memory flat.
// A Player lives on a thread with a Qt application and its event loop, so this program has a main
// of its own that makes the application; the GUI thread is the benchmarks' thread.
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/Player.h"
#include "bench/kordo/PlayerBenchSupport.h"
#include "bench/support/ApplicationBenchmarks.h"
#include "bench/support/GuiBenchmarks.h"

#include <QCoreApplication>

#include <vlc/vlc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using kordo::Player;
using kordo::PlayerState;
using kordo::bench::Clock;
using kordo::bench::headlessInstance;
using kordo::bench::Milliseconds;
using kordo::bench::reportDistribution;
using kordo::bench::runEventLoopUntil;

std::shared_ptr<kordo::Media> tone()
{
    return kordo::bench::fixture("tone.wav");
}

void stopAndWait(Player& player)
{
    bool stopped = false;
    player.stopAndWait([&stopped] { stopped = true; });
    runEventLoopUntil([&stopped] { return stopped; }, "the stop");
}

void play(Player& player, const std::shared_ptr<kordo::Media>& media)
{
    if (const auto played = player.play(media); !played)
        throw std::runtime_error(played.error().description());
}

// From play(media) to the Player's state reading `playing`: on a new Player, or on one that played
// the media before and was stopped.
void BM_PlayToPlaying(benchmark::State& state)
{
    const bool newPlayer = state.range(0) != 0;
    const auto media = tone();
    auto player = Player::create(headlessInstance());
    std::vector<double> spans;
    for (auto _ : state) {
        if (newPlayer)
            player = Player::create(headlessInstance());
        std::optional<Clock::time_point> playing;
        const auto connection = QObject::connect(player.get(), &Player::stateChanged, [&] {
            if (!playing && player->state() == PlayerState::playing)
                playing = Clock::now();
        });
        const auto start = Clock::now();
        play(*player, media);
        runEventLoopUntil([&playing] { return playing.has_value(); }, "playing");
        QObject::disconnect(connection);
        const Milliseconds span = *playing - start;
        state.SetIterationTime(span.count() / 1000);
        spans.push_back(span.count());
        stopAndWait(*player);
    }
    reportDistribution(state, std::move(spans));
}
BENCHMARK(BM_PlayToPlaying)->ArgName("newPlayer")->Arg(1)->Arg(0)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// When the engine reported each playback time, by time; filled on the engine's thread.
//
// The engine calls the listeners of an event in the order they were attached, and the Player's bridge was
// attached when the native player was made, before anything here could be. A stamp taken in a listener of
// ours for the time's own event would come after the bridge had handed the time on, and the GUI thread may
// have shown it by then: a span below zero. The engine sends each time right after the position of the same
// moment, from the same thread, so the position's event is the earliest hook before any listener hears of
// the time: the stamp is taken there, and the time that follows it is what it stamps.
struct EngineTimeReports {
    std::mutex mutex;
    std::optional<Clock::time_point> announced;
    std::unordered_map<std::int64_t, Clock::time_point> at;

    static void positionChanged(const libvlc_event_t*, void* reports)
    {
        const auto now = Clock::now();
        auto& self = *static_cast<EngineTimeReports*>(reports);
        std::lock_guard lock(self.mutex);
        self.announced = now;
    }

    // A time whose position came before these listeners were attached is not counted.
    static void timeChanged(const libvlc_event_t* event, void* reports)
    {
        auto& self = *static_cast<EngineTimeReports*>(reports);
        std::lock_guard lock(self.mutex);
        if (const auto stamp = std::exchange(self.announced, std::nullopt))
            self.at.try_emplace(event->u.media_player_time_changed.new_time, *stamp);
    }

    void attach(libvlc_event_manager_t* events)
    {
        libvlc_event_attach(events, libvlc_MediaPlayerTimeChanged, &timeChanged, this);
        libvlc_event_attach(events, libvlc_MediaPlayerPositionChanged, &positionChanged, this);
    }

    void detach(libvlc_event_manager_t* events)
    {
        libvlc_event_detach(events, libvlc_MediaPlayerPositionChanged, &positionChanged, this);
        libvlc_event_detach(events, libvlc_MediaPlayerTimeChanged, &timeChanged, this);
    }
};

// The spans from the engine reporting each playback time to the GUI thread seeing it, of one play of the tone.
using Spans = std::vector<double>;

// From the engine reporting a playback time to the Player's currentTimeChanged with that time, on the GUI
// thread. The span holds the bridge's handling of the position that comes with each time (a few
// microseconds, as its own benchmark measures). Only changes while playing count: the stop's return to zero
// answers no report.
Spans playerTimeSpans(Player& player, const std::shared_ptr<kordo::Media>& media)
{
    EngineTimeReports engine;
    std::vector<std::pair<std::int64_t, Clock::time_point>> observed;
    bool played = false;
    const auto timeConnection = QObject::connect(&player, &Player::currentTimeChanged, [&] {
        if (player.state() == PlayerState::playing)
            observed.emplace_back(player.currentTime().millisecondsReportingOverflow().value, Clock::now());
    });
    const auto stateConnection = QObject::connect(&player, &Player::stateChanged, [&] {
        played = played || player.state() == PlayerState::playing;
    });
    play(player, media);
    // Attached once play() has settled which native player plays.
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player.pointer());
    engine.attach(events);
    runEventLoopUntil([&] { return played && player.state() == PlayerState::stopped; }, "the end of the tone");
    engine.detach(events);
    QObject::disconnect(timeConnection);
    QObject::disconnect(stateConnection);

    Spans spans;
    for (const auto& [time, shown] : observed) {
        if (const auto reported = engine.at.find(time); reported != engine.at.end())
            spans.push_back(Milliseconds(shown - reported->second).count());
    }
    return spans;
}

// The same spans with nothing between the engine and the GUI thread but one queued call per time: the least a
// property on the GUI thread can take.
struct RawTimeReports {
    explicit RawTimeReports(QObject* context) : context(context) {}

    QObject* context;
    std::mutex mutex;
    std::optional<Clock::time_point> announced;
    Spans spans;
    std::atomic<bool> ended{false};

    static void positionChanged(const libvlc_event_t*, void* reports)
    {
        const auto now = Clock::now();
        auto& self = *static_cast<RawTimeReports*>(reports);
        std::lock_guard lock(self.mutex);
        self.announced = now;
    }

    static void timeChanged(const libvlc_event_t*, void* reports)
    {
        auto& self = *static_cast<RawTimeReports*>(reports);
        std::optional<Clock::time_point> stamp;
        {
            std::lock_guard lock(self.mutex);
            stamp = std::exchange(self.announced, std::nullopt);
        }
        if (stamp)
            QMetaObject::invokeMethod(self.context, [&self, stamp = *stamp] {
                self.spans.push_back(Milliseconds(Clock::now() - stamp).count());
            }, Qt::QueuedConnection);
    }

    static void endReached(const libvlc_event_t*, void* reports) { static_cast<RawTimeReports*>(reports)->ended = true; }
};

Spans rawTimeSpans(const std::shared_ptr<kordo::Media>& media)
{
    QObject context;
    RawTimeReports reports(&context);
    libvlc_media_player_t* player = libvlc_media_player_new(headlessInstance()->pointer());
    libvlc_media_player_set_media(player, media->pointer());
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player);
    libvlc_event_attach(events, libvlc_MediaPlayerPositionChanged, &RawTimeReports::positionChanged, &reports);
    libvlc_event_attach(events, libvlc_MediaPlayerTimeChanged, &RawTimeReports::timeChanged, &reports);
    libvlc_event_attach(events, libvlc_MediaPlayerEndReached, &RawTimeReports::endReached, &reports);
    libvlc_media_player_play(player);
    runEventLoopUntil([&] { return reports.ended.load(); }, "the end of the tone");
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    // The calls queued before the end.
    QCoreApplication::sendPostedEvents(&context);
    return std::move(reports.spans);
}

double mean(const Spans& spans)
{
    return std::accumulate(spans.begin(), spans.end(), 0.0) / static_cast<double>(spans.size());
}

double median(Spans spans)
{
    const auto middle = spans.begin() + static_cast<std::ptrdiff_t>(spans.size() / 2);
    std::ranges::nth_element(spans, middle);
    return *middle;
}

// Each iteration plays the two-second tone to its end through the Player, then through a bare native player
// whose times reach the GUI thread by one queued call; its time is the Player's mean span, and "to_raw" the
// Player's median span over the bare player's (a busy machine's stalls make the means swing). The other counters
// give the Player's single spans' distribution.
void BM_EngineTimeToCurrentTime(benchmark::State& state)
{
    const auto media = tone();
    const auto player = Player::create(headlessInstance());
    Spans latencies;
    Spans raw;
    for (auto _ : state) {
        const Spans ours = playerTimeSpans(*player, media);
        const Spans bare = rawTimeSpans(media);
        if (!zivo::bench::ensure(state, !ours.empty() && !bare.empty(), "no playback time reached the GUI thread")
            || !zivo::bench::ensure(state, std::ranges::min(ours) >= 0, "a time was shown before the engine reported it"))
            return;
        state.SetIterationTime(mean(ours) / 1000);
        latencies.insert(latencies.end(), ours.begin(), ours.end());
        raw.insert(raw.end(), bare.begin(), bare.end());
    }
    state.counters["raw_mean_ms"] = mean(raw);
    state.counters["raw_median_ms"] = median(raw);
    state.counters["mean_ms"] = mean(latencies);
    state.counters["to_raw"] = median(latencies) / median(raw);
    reportDistribution(state, std::move(latencies));
}
BENCHMARK(BM_EngineTimeToCurrentTime)->UseManualTime()->Iterations(12)->Unit(benchmark::kMicrosecond);

double residentMebibytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident))
        throw std::runtime_error("cannot read /proc/self/statm");
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One Player made, given the tone when asked, and dropped; returns once the engine has taken its
// native player back and the utility queue has let go of what went with it.
void createAndDestroy(const std::shared_ptr<kordo::Media>& media)
{
    auto player = Player::create(headlessInstance());
    if (media)
        player->load(media);
    const std::weak_ptr<kordo::NativePlayerHandleLifetime> lifetime = player->nativeHandleLifetime();
    player.reset();
    runEventLoopUntil([&lifetime] { return lifetime.expired(); }, "the native player's release");
}

// Resident memory growth over 1,000 Players made and dropped, after 100 that warm the allocator,
// the engine and the utility queue's threads up.
void BM_PlayerCreateDestroyMemory(benchmark::State& state)
{
    const auto media = state.range(0) != 0 ? tone() : nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i)
            createAndDestroy(media);
        const double before = residentMebibytes();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            createAndDestroy(media);
        state.PauseTiming();
        state.counters["rss_before_MiB"] = before;
        state.counters["rss_growth_MiB"] = residentMebibytes() - before;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayerCreateDestroyMemory)->ArgName("withMedia")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarksInApplication<QCoreApplication>(argc, argv);
}
