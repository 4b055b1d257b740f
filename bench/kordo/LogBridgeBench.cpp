// Cost of the engine log bridge when nobody listens, and when the only stream rejects a message's
// level: no engine callback in the first case, no string built in the second.
#include "Kordo/Base/LogBroadcaster.h"
#include "Kordo/Base/VLCInstance.h"

#include "engine-shim/shim_log.h"
#include <vlc/vlc.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <stdexcept>

// Counts heap allocations per thread: strings (Qt's included) are built with malloc.
namespace {
thread_local std::int64_t mallocCalls = 0;
} // namespace

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size)
{
    ++mallocCalls;
    return __libc_malloc(size);
}

namespace {

// A log bridge on a real engine instance that counts the engine callbacks it installs and the
// messages the engine hands it.
struct CountingLogBridge {
    explicit CountingLogBridge(libvlc_instance_t* instance)
        : bridge(
              instance,
              [this](libvlc_instance_t* engine, void* opaque) {
                  ++installs;
                  target = opaque;
                  return shim_log_install(engine, &CountingLogBridge::count, this);
              },
              [](libvlc_instance_t* engine, void* context) { shim_log_uninstall(engine, context); })
    {
    }

    ~CountingLogBridge()
    {
        bridge.broadcaster().finish();
        bridge.broadcaster().waitForPendingReconciliation();
    }

    static void count(void* self, int level, const char* module, const char* message)
    {
        auto* counting = static_cast<CountingLogBridge*>(self);
        ++counting->messages;
        kordo::LogBroadcaster::handleEngineMessage(counting->target, level, module, message);
    }

    std::atomic<int> installs = 0;
    std::atomic<std::int64_t> messages = 0;
    std::atomic<void*> target = nullptr;
    kordo::LogBroadcaster bridge;
};

std::shared_ptr<kordo::VLCInstance> makeHeadlessInstance()
{
    auto instance = kordo::VLCInstance::create({"--aout=adummy", "--vout=vdummy"});
    if (!instance)
        throw std::runtime_error(instance.error().description());
    return *instance;
}

// Plays a file that does not exist until the engine reports the failure: a burst of engine logs.
void failOnMissingFile(libvlc_media_player_t* player)
{
    struct Failure {
        std::promise<void> reported;
        std::atomic_flag seen;
    } failure;
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player);
    const auto onError = [](const libvlc_event_t*, void* context) {
        auto* failure = static_cast<Failure*>(context);
        if (!failure->seen.test_and_set())
            failure->reported.set_value();
    };
    libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, onError, &failure);
    libvlc_media_player_play(player);
    failure.reported.get_future().wait();
    libvlc_event_detach(events, libvlc_MediaPlayerEncounteredError, onError, &failure);
    libvlc_media_player_stop(player);
}

void BM_LogFromEngineWithoutStream(benchmark::State& state)
{
    const auto instance = makeHeadlessInstance();
    CountingLogBridge counting(instance->pointer());
    libvlc_media_t* media = libvlc_media_new_path(instance->pointer(), "/nonexistent/zivo-bench.ogg");
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
    for (auto _ : state)
        failOnMissingFile(player);
    counting.bridge.broadcaster().waitForPendingReconciliation();
    state.counters["callbacksInstalled"] = counting.installs.load();
    state.counters["messagesReceived"] = double(counting.messages.load());
    libvlc_media_player_release(player);
    libvlc_media_release(media);
}
BENCHMARK(BM_LogFromEngineWithoutStream)->Unit(benchmark::kMillisecond);

// One stream at `minimumLevel`; each message is a debug message, so the stream rejects it unless
// its minimum is debug (then the entry is built and delivered: the counter shows what is saved).
void logDebugMessages(benchmark::State& state, kordo::LogLevel minimumLevel)
{
    const auto instance = makeHeadlessInstance();
    CountingLogBridge counting(instance->pointer());
    auto stream = counting.bridge.broadcaster().subscribe(
        std::nullopt, [minimumLevel](const kordo::LogEntry& entry) { return entry.level >= minimumLevel; });
    counting.bridge.broadcaster().waitForPendingReconciliation();
    void* opaque = counting.target;

    const std::int64_t before = mallocCalls;
    for (auto _ : state)
        kordo::LogBroadcaster::handleEngineMessage(opaque, 0, "main", "creating demux: access='file' demux='any'");
    state.counters["allocs/op"] = benchmark::Counter(double(mallocCalls - before) / double(state.iterations()));
}

void BM_LogMessageRejectedByEveryStream(benchmark::State& state)
{
    logDebugMessages(state, kordo::LogLevel::error);
}
BENCHMARK(BM_LogMessageRejectedByEveryStream);

void BM_LogMessageAcceptedByAStream(benchmark::State& state)
{
    logDebugMessages(state, kordo::LogLevel::debug);
}
BENCHMARK(BM_LogMessageAcceptedByAStream);

} // namespace
