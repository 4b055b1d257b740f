// An engine player event through the event bridge to a subscriber. Setting a media makes the engine
// report a media change on the calling thread, so each iteration is one engine event delivered and
// taken; with no subscriber it measures the engine's own part and the bridge's decoding. The latency
// benchmarks time every event on its own and report percentiles: on the engine's thread as above, and
// from a producer thread to a consumer that sleeps in next() between events, as a Player's does.
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Base/VLCInstance.h"

#include <vlc/vlc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A native player on a headless engine, with its event bridge and optionally one unbounded subscriber.
class BridgedPlayer {
public:
    explicit BridgedPlayer(bool subscribed)
        : m_instance(kordo::VLCInstance::create({"--aout=adummy", "--vout=vdummy"}))
        , m_media(kordo::Media::fromPath(QStringLiteral(ZIVO_TEST_MEDIA "/tone.wav")))
    {
        if (!m_instance)
            throw std::runtime_error(m_instance.error().description());
        if (!m_media)
            throw std::runtime_error(m_media.error().description());
        m_player = libvlc_media_player_new((*m_instance)->pointer());
        m_bridge.emplace(libvlc_media_player_event_manager(m_player), std::make_shared<kordo::PlaybackEndCoordinator>());
        if (subscribed)
            m_stream = m_bridge->sourcedEvents().subscribe(kordo::EventBufferingPolicy::unbounded());
    }

    ~BridgedPlayer()
    {
        m_stream.reset();
        m_bridge.reset();
        libvlc_media_player_release(m_player);
    }

    // One engine event, taken from the stream when there is one.
    void deliverOne()
    {
        libvlc_media_player_set_media(m_player, (*m_media)->pointer());
        if (!m_stream)
            return;
        const auto taken = m_stream->next();
        if (!taken)
            throw std::runtime_error("the event stream ended");
        benchmark::DoNotOptimize(taken->source);
    }

private:
    kordo::VLCInstance::Result m_instance;
    kordo::Media::Result m_media;
    libvlc_media_player_t* m_player = nullptr;
    std::optional<kordo::EventBridge> m_bridge;
    std::optional<kordo::EventStream<kordo::SourcedPlayerEvent>> m_stream;
};

// Median, 99th percentile and worst of the times, in microseconds.
void reportPercentiles(benchmark::State& state, std::vector<Clock::duration>& times)
{
    if (times.empty())
        return;
    std::ranges::sort(times);
    const auto at = [&](double fraction) {
        const auto index = std::min(times.size() - 1, static_cast<std::size_t>(fraction * double(times.size())));
        return std::chrono::duration<double, std::micro>(times[index]).count();
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = std::chrono::duration<double, std::micro>(times.back()).count();
}

void BM_EngineEventThroughBridge(benchmark::State& state)
{
    BridgedPlayer player(state.range(0) != 0);
    for (auto _ : state)
        player.deliverOne();
}
BENCHMARK(BM_EngineEventThroughBridge)->ArgName("subscribers")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EngineEventThroughBridgeLatency(benchmark::State& state)
{
    BridgedPlayer player(true);
    std::vector<Clock::duration> times;
    times.reserve(1'000'000);
    for (auto _ : state) {
        const auto start = Clock::now();
        player.deliverOne();
        times.push_back(Clock::now() - start);
    }
    reportPercentiles(state, times);
}
BENCHMARK(BM_EngineEventThroughBridgeLatency)->Unit(benchmark::kMicrosecond)->Iterations(200'000);

// A value stamped when it is yielded on one thread and read on another, which sleeps between values;
// the producer paces itself as the engine's time and position events do, far apart.
void BM_HandOverToASleepingConsumer(benchmark::State& state)
{
    constexpr int events = 20'000;
    constexpr auto spacing = std::chrono::microseconds(200);
    std::vector<Clock::duration> times;
    times.reserve(events);
    for (auto _ : state) {
        auto [stream, continuation] = kordo::EventStream<Clock::time_point>::make(kordo::EventBufferingPolicy::unbounded());
        std::jthread consumer([&times, stream = std::move(stream)]() mutable {
            while (const auto stamped = stream.next())
                times.push_back(Clock::now() - *stamped);
        });
        for (int event = 0; event < events; ++event) {
            std::this_thread::sleep_for(spacing);
            continuation.yield(Clock::now());
        }
        continuation.finish();
    }
    reportPercentiles(state, times);
}
BENCHMARK(BM_HandOverToASleepingConsumer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
