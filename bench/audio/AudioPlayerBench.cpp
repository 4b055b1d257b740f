// The audio player on the sound device: how soon a play or a skip is heard, how long the GUI thread is
// held meanwhile, what a hundred skips leave behind, and what steady playback costs. Sound goes into a
// private PulseAudio null sink when PulseAudio is installed, as on a desktop, else through SDL2 into its
// dummy driver, which keeps time as a device does. A private D-Bus session bus carries the player's
// MPRIS object when dbus-daemon is installed.
#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "platform/audio-graph/AudioEngine.h"
#include "platform/audio-graph/DeviceOutput.h"
#include "platform/bookmarks/Bookmark.h"
#include "platform/now-playing/NowPlayingCenter.h"
#include "bench/support/PlayerBenchSupport.h"

#include <QAbstractEventDispatcher>
#include <QDBusAbstractAdaptor>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

using zivo::bench::Clock;
using zivo::bench::Milliseconds;
using zivo::bench::runFor;
using zivo::bench::Servers;
using zivo::bench::threadCpu;
using zivo::bench::waitOrSkip;
using zivo::AudioPlayerEngine;
using zivo::MediaItem;

// The items of the media named, in order, once the servers are there to play them; else the benchmark ends
// as zivo::bench::ensure() does, and the list is empty.
QList<MediaItem> playable(benchmark::State& state, std::initializer_list<const char*> names)
{
    QList<MediaItem> items;
    for (const char* name : names) {
        const auto path = zivo::bench::mediaFile(state, name);
        if (!path)
            return {};
        items.append({.id = QUuid::createUuid(), .displayName = QString::fromUtf8(name), .kind = zivo::MediaKind::audio,
                      .bookmark = zivo::bookmarks::createBookmark(*path), .localName = std::nullopt, .dateAdded = 0});
    }
    if (!Servers::ready(state))
        return {};
    return items;
}

// The sound device, with a probe on what the graph hands it: the moment the first frame with sound went
// out after the probe was armed.
class ProbeOutput final : public zivo::audio::AudioOutput {
public:
    std::expected<void, std::string> start(zivo::audio::AudioFormat format, zivo::audio::RenderSource source) override
    {
        m_source = source;
        m_channels = format.channels;
        return m_device.start(format, {&ProbeOutput::render, this});
    }
    void stop() override { m_device.stop(); }
    bool isRunning() const override { return m_device.isRunning(); }
    bool isOffline() const override { return false; }
    std::chrono::nanoseconds latency() const override { return m_device.latency(); }
    void setConfigurationChangeHandler(std::function<void()> handler) override
    {
        m_device.setConfigurationChangeHandler(std::move(handler));
    }

    void arm()
    {
        m_heard.store(0);
        m_armed.store(true);
    }
    std::optional<Clock::time_point> heard() const
    {
        const auto at = m_heard.load();
        return at ? std::optional(Clock::time_point(Clock::duration(at))) : std::nullopt;
    }

private:
    static void render(void* context, float* interleaved, int frames) noexcept
    {
        auto& self = *static_cast<ProbeOutput*>(context);
        self.m_source.render(self.m_source.context, interleaved, frames);
        if (self.m_armed.load() &&
            std::any_of(interleaved, interleaved + frames * self.m_channels, [](float s) { return s != 0; })) {
            self.m_heard.store(Clock::now().time_since_epoch().count());
            self.m_armed.store(false);
        }
    }

    zivo::audio::DeviceOutput m_device;
    zivo::audio::RenderSource m_source;
    int m_channels = 0;
    std::atomic<bool> m_armed{false};
    std::atomic<Clock::rep> m_heard{0};
};

// The longest stretch the GUI thread spent without returning to its event loop, from the moments the
// loop wakes and goes back to sleep: on the clock, and in the thread's own CPU time, which leaves out the
// time a busy machine gave its core to other programs.
class StallMonitor {
public:
    StallMonitor()
    {
        auto* dispatcher = QAbstractEventDispatcher::instance();
        m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { begin(); });
        m_asleep = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { end(); });
    }
    ~StallMonitor()
    {
        QObject::disconnect(m_awake);
        QObject::disconnect(m_asleep);
    }

    void begin()
    {
        m_since = Clock::now();
        m_cpuSince = threadCpu();
    }
    void end()
    {
        m_longest = std::max(m_longest, Milliseconds(Clock::now() - m_since));
        m_longestCpu = std::max(m_longestCpu, threadCpu() - m_cpuSince);
    }
    Milliseconds longest() const { return m_longest; }
    Milliseconds longestCpu() const { return m_longestCpu; }

private:
    Clock::time_point m_since = Clock::now();
    Milliseconds m_cpuSince = threadCpu();
    Milliseconds m_longest{0};
    Milliseconds m_longestCpu{0};
    QMetaObject::Connection m_awake;
    QMetaObject::Connection m_asleep;
};

struct Player {
    ProbeOutput* probe;
    std::unique_ptr<AudioPlayerEngine> engine;
};

Player makePlayer()
{
    auto output = std::make_unique<ProbeOutput>();
    ProbeOutput* probe = output.get();
    return {probe, std::make_unique<AudioPlayerEngine>(std::move(output))};
}

// play(items, startingAt:) on a local FLAC until its first frame with sound goes to the device: with the
// device still closed (a new player) or already open from the track before, at 44.1 or 384 kHz, whose
// device buffer lasts as long. "worst_ms" is the slowest play.
void BM_PlayFlacToFirstSound(benchmark::State& state)
{
    const bool deviceOpen = state.range(0) == 1;
    const QList<MediaItem> items = playable(state, {state.range(1) == 44100 ? "tone.flac" : "hires-384000.flac"});
    if (items.empty())
        return;
    std::optional<Player> player;
    Milliseconds longestStall{0};
    Milliseconds longestBusy{0};
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!deviceOpen || !player) {
            // The last player's device closes on a thread of its own, which takes a few hundred
            // milliseconds: it is given time to, as a first play after launch has none to wait for.
            player.reset();
            runFor(std::chrono::milliseconds(1500));
            player = makePlayer();
        }
        if (deviceOpen) {
            player->engine->play(items, items.front().id);
            if (!waitOrSkip(state, [&] { return player->engine->isPlaying(); }, "the device to open"))
                break;
            player->engine->pause();
            runFor(std::chrono::milliseconds(100));
        }
        state.ResumeTiming();
        StallMonitor stalls;
        player->probe->arm();
        const auto start = Clock::now();
        stalls.begin();
        player->engine->play(items, items.front().id);
        stalls.end();
        if (!waitOrSkip(state, [&] { return player->probe->heard().has_value(); }, "the track to be heard"))
            break;
        const double took = std::chrono::duration<double>(*player->probe->heard() - start).count();
        state.SetIterationTime(took);
        worst = std::max(worst, took);
        if (!waitOrSkip(state, [&] { return player->engine->isPlaying(); }, "the player to read playing"))
            break;
        longestStall = std::max(longestStall, stalls.longest());
        longestBusy = std::max(longestBusy, stalls.longestCpu());
    }
    if (state.error_occurred())
        return;
    state.counters["longest_gui_stall_ms"] = longestStall.count();
    state.counters["longest_gui_stall_cpu_ms"] = longestBusy.count();
    state.counters["worst_ms"] = 1000 * worst;
}
BENCHMARK(BM_PlayFlacToFirstSound)->ArgNames({"deviceOpen", "rateHz"})->Args({0, 44100})->Args({1, 44100})->Args({1, 384000})->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

// next() from one ten-minute MP3 to another, which is scanned whole for its exact length, until the next
// track is heard. The first track is silent, so the first sound is the second track's.
void BM_SkipToTenMinuteMp3(benchmark::State& state)
{
    const QList<MediaItem> items = playable(state, {"silence-10min.mp3", "tone-10min.mp3"});
    if (items.empty())
        return;
    Player player = makePlayer();
    Milliseconds longestStall{0};
    Milliseconds longestBusy{0};
    for (auto _ : state) {
        state.PauseTiming();
        player.engine->play(items, items.front().id);
        if (!waitOrSkip(state, [&] { return player.engine->isPlaying(); }, "the first track to play"))
            break;
        runFor(std::chrono::milliseconds(100));
        state.ResumeTiming();
        StallMonitor stalls;
        player.probe->arm();
        const auto start = Clock::now();
        stalls.begin();
        player.engine->next();
        stalls.end();
        if (!waitOrSkip(state, [&] { return player.probe->heard().has_value(); }, "the next track to be heard"))
            break;
        state.SetIterationTime(std::chrono::duration<double>(*player.probe->heard() - start).count());
        longestStall = std::max(longestStall, stalls.longest());
        longestBusy = std::max(longestBusy, stalls.longestCpu());
    }
    if (state.error_occurred())
        return;
    state.counters["longest_gui_stall_ms"] = longestStall.count();
    state.counters["longest_gui_stall_cpu_ms"] = longestBusy.count();
}
BENCHMARK(BM_SkipToTenMinuteMp3)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

std::int64_t entriesIn(const char* folder)
{
    std::int64_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

double residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

// A hundred skips in a row through ten-minute MP3s, each waited for until it plays, then a hundred more
// without waiting: what the process holds afterwards against what it held before. A first round makes
// every thread and cache that such a round needs (the worker pool grows to its size), so that what the
// second round leaves behind is what it leaked.
void BM_HundredSkips(benchmark::State& state)
{
    const QList<MediaItem> items = playable(state, {"silence-10min.mp3", "tone-10min.mp3", "silence-10min.mp3", "tone-10min.mp3"});
    if (items.empty())
        return;
    Player player = makePlayer();
    const auto settled = [&] { return player.engine->isPlaying() && !player.engine->isLoading(); };
    // False once a skip never settled, which ends the benchmark.
    const auto round = [&] {
        for (int skip = 0; skip < 100; ++skip) {
            player.engine->next();
            if (!waitOrSkip(state, settled, "a skip to play"))
                return false;
        }
        for (int skip = 0; skip < 100; ++skip)
            player.engine->next();
        if (!waitOrSkip(state, settled, "the last of a hundred skips to play"))
            return false;
        runFor(std::chrono::milliseconds(500));
        return true;
    };
    player.engine->setRepeatMode(zivo::RepeatMode::all);
    player.engine->play(items, items.front().id);
    if (!waitOrSkip(state, settled, "the first track to play") || !round())
        return;
    const auto files = entriesIn("/proc/self/fd");
    const auto threads = entriesIn("/proc/self/task");
    const double resident = residentKilobytes();
    for (auto _ : state) {
        if (!round())
            return;
    }
    state.counters["open_files_delta"] = static_cast<double>(entriesIn("/proc/self/fd") - files);
    state.counters["threads_delta"] = static_cast<double>(entriesIn("/proc/self/task") - threads);
    state.counters["resident_kb_delta"] = residentKilobytes() - resident;
    state.counters["mpris_adaptors"] =
        static_cast<double>(player.engine->nowPlaying().findChildren<QDBusAbstractAdaptor*>().size());
    state.counters["mpris_on_bus"] = player.engine->nowPlaying().isOnBus() ? 1 : 0;
}
BENCHMARK(BM_HundredSkips)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Steady playback with the meters published: the process's CPU time over five seconds, as a share of
// one core, at speed 1.0 and 1.5, and of a 384 kHz FLAC.
void BM_SteadyPlaybackCpu(benchmark::State& state)
{
    const double speed = static_cast<double>(state.range(0)) / 100;
    const QList<MediaItem> items = playable(state, {state.range(1) == 44100 ? "tone-10min.mp3" : "tone-384000-20s.flac"});
    if (items.empty())
        return;
    Player player = makePlayer();
    // Watched, as by the now-playing screen: only then does each block reach the GUI thread.
    QObject::connect(player.engine.get(), &AudioPlayerEngine::levelChanged, player.engine.get(), [] {});
    player.engine->setSpeed(speed);
    player.engine->play(items, items.front().id);
    if (!waitOrSkip(state, [&] { return player.engine->isPlaying(); }, "the track to play"))
        return;
    runFor(std::chrono::seconds(1));
    double share = 0;
    for (auto _ : state) {
        const double cpu = zivo::bench::processCpuSeconds();
        const auto start = Clock::now();
        runFor(std::chrono::seconds(5));
        share = (zivo::bench::processCpuSeconds() - cpu) / std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["cpu_percent_of_one_core"] = 100 * share;
    state.counters["level_seen"] = player.engine->level();
}
BENCHMARK(BM_SteadyPlaybackCpu)->ArgNames({"speedPercent", "rateHz"})->Args({100, 44100})->Args({150, 44100})->Args({100, 384000})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarks(argc, argv);
}
