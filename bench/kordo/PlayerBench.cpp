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
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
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

// From the engine reporting a playback time to the Player's currentTimeChanged with that time, on the GUI
// thread. The span holds the bridge's handling of the position that comes with each time (a few
// microseconds, as its own benchmark measures). Each iteration plays the two-second tone to its end; its
// time is the mean over its reports, and the counters give the single reports' distribution. Only changes
// while playing count: the stop's return to zero answers no report.
void BM_EngineTimeToCurrentTime(benchmark::State& state)
{
    const auto media = tone();
    const auto player = Player::create(headlessInstance());
    std::vector<double> latencies;
    for (auto _ : state) {
        EngineTimeReports engine;
        std::vector<std::pair<std::int64_t, Clock::time_point>> observed;
        bool played = false;
        const auto timeConnection = QObject::connect(player.get(), &Player::currentTimeChanged, [&] {
            if (player->state() == PlayerState::playing)
                observed.emplace_back(player->currentTime().millisecondsReportingOverflow().value, Clock::now());
        });
        const auto stateConnection = QObject::connect(player.get(), &Player::stateChanged, [&] {
            played = played || player->state() == PlayerState::playing;
        });
        play(*player, media);
        // Attached once play() has settled which native player plays.
        libvlc_event_manager_t* events = libvlc_media_player_event_manager(player->pointer());
        engine.attach(events);
        runEventLoopUntil([&] { return played && player->state() == PlayerState::stopped; }, "the end of the tone");
        engine.detach(events);
        QObject::disconnect(timeConnection);
        QObject::disconnect(stateConnection);

        Milliseconds sum{};
        int count = 0;
        for (const auto& [time, shown] : observed) {
            const auto reported = engine.at.find(time);
            if (reported == engine.at.end())
                continue;
            const Milliseconds latency = shown - reported->second;
            latencies.push_back(latency.count());
            sum += latency;
            ++count;
        }
        if (!zivo::bench::ensure(state, count > 0, "no playback time reached the Player")
            || !zivo::bench::ensure(state, std::ranges::min(latencies) >= 0, "a time was shown before the engine reported it"))
            return;
        state.SetIterationTime(sum.count() / count / 1000);
    }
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
