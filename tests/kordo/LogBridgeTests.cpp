/*
 * Checks how engine log messages become LogEntry values and reach the streams whose filters accept
 * them. Some tests speak for the engine by calling handleEngineMessage with the address captured
 * by FakeEngineBridge, while others make a real engine log by playing a file that does not exist.
 * CountingBridge counts how often the callback is installed and removed as streams come and go.
 * Installing and removing follow a subscription asynchronously, so tests call
 * waitForPendingReconciliation before they count or inject messages, or else repeat the playback
 * until something arrives.
 */
#include "Kordo/Base/LogBroadcaster.h"
#include "Kordo/Base/LogLevel.h"
#include "Kordo/Base/VLCInstance.h"
#include "tests/support/TestSupport.h"

#include "engine-shim/shim_log.h"
#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

const QStringList headless{"--aout=adummy", "--vout=vdummy"};

std::shared_ptr<VLCInstance> makeHeadlessInstance()
{
    auto instance = VLCInstance::create(headless);
    // GoogleTest's ASSERT macros need a void function, so a helper that returns a value reports
    // failure by throwing, which fails the running test with the engine's description.
    if (!instance)
        throw std::runtime_error(instance.error().description());
    return *instance;
}

// The first entry the stream delivers that `matches` accepts, or nothing by the deadline.
template <typename Predicate>
std::optional<LogEntry> nextMatching(EventStream<LogEntry>& stream, Predicate matches,
                                     std::chrono::steady_clock::duration timeout = zivo::test::timeBound(10s))
{
    // One deadline covers the whole search, so a flood of entries that do not match cannot prolong
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Rejected entries are taken out of the stream for good, so a later search on the same stream
    // starts behind them.
    while (std::optional<LogEntry> entry = stream.nextBefore(deadline)) {
        if (matches(*entry))
            return entry;
    }
    return std::nullopt;
}

// Whether the stream ends within a few seconds, taking what it still holds.
bool endsByDeadline(EventStream<LogEntry>& stream)
{
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    // An ended stream can still hold entries, so these are taken out first. The loop stops both at
    // the end of the stream and at the deadline, and only isDrained() tells which of the two it
    // was.
    while (stream.nextBefore(deadline)) {
    }
    return stream.isDrained();
}

// Plays `path` (which does not exist) until the engine has given up on it.
void playMissingFile(VLCInstance& instance, const std::string& path)
{
    libvlc_media_t* media = libvlc_media_new_path(instance.pointer(), path.c_str());
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
    // The player holds its own reference to the media, so this one can be given back at once.
    libvlc_media_release(media);
    // The event callback gets a bare pointer to this local, so the player has to be stopped and
    // released before the function returns.
    struct Failure {
        std::promise<void> reported;
        std::atomic_flag seen;
    } failure;
    // Attached before playback starts, so that even an immediate failure is seen.
    libvlc_event_attach(
        libvlc_media_player_event_manager(player), libvlc_MediaPlayerEncounteredError,
        [](const libvlc_event_t*, void* context) {
            auto* failure = static_cast<Failure*>(context);
            // A promise accepts one value and throws on a second, so a repeated error event must
            // not get through to set_value.
            if (!failure->seen.test_and_set())
                failure->reported.set_value();
        },
        &failure);
    libvlc_media_player_play(player);
    // Expected rather than asserted: an assertion would leave the function here on a timeout and
    // skip the stop and release below, with the callback still pointing at the local.
    EXPECT_EQ(failure.reported.get_future().wait_for(zivo::test::timeBound(10s)), std::future_status::ready);
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
}

// The stream's entry about playing the missing file `path` that `matches` accepts. The engine
// callback is installed asynchronously after the first subscription, so the file is played again
// until its messages arrive.
template <typename Predicate>
std::optional<LogEntry> logOfMissingFile(VLCInstance& instance, EventStream<LogEntry>& stream,
                                         const std::string& path, Predicate matches)
{
    // Checked only between rounds, so a playback already under way may run past it.
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(10s);
    while (std::chrono::steady_clock::now() < deadline) {
        playMissingFile(instance, path);
        // The wait is short because messages logged before the callback was in place never arrive.
        // Only another playback produces new ones.
        if (std::optional<LogEntry> entry = nextMatching(stream, matches, 100ms))
            return entry;
    }
    return std::nullopt;
}

// The engine's levels are 0, 2, 3 and 4. The gap at 1 has to give no level, just like numbers
// outside the range.
TEST(LogBridgeTests, LevelsAreTheEngineNumbersInOrder)
{
    const std::vector<std::pair<int, std::optional<LogLevel>>> cases = {
        {-1, std::nullopt}, {0, LogLevel::debug}, {1, std::nullopt}, {2, LogLevel::notice},
        {3, LogLevel::warning}, {4, LogLevel::error}, {5, std::nullopt},
    };
    for (const auto& [raw, level] : cases)
        EXPECT_EQ(logLevel(raw), level) << raw;
    // Stream filters compare levels with >=, so the enumerators have to be ordered by severity.
    EXPECT_LT(LogLevel::notice, LogLevel::warning);
    EXPECT_LT(LogLevel::warning, LogLevel::error);
    EXPECT_EQ(description(LogLevel::debug), "debug");
    EXPECT_EQ(description(LogLevel::notice), "notice");
    EXPECT_EQ(description(LogLevel::warning), "warning");
    EXPECT_EQ(description(LogLevel::error), "error");
}

// The near misses show that the whole text has to match: a missing quote, an added full stop,
// space or prefix, or a capital letter leaves the message an error. The last two cases show that
// entries below error level keep their level even when the text matches.
TEST(LogBridgeTests, OnlyKnownHarmlessErrorsAreDemotedToWarnings)
{
    struct Case {
        LogLevel level;
        const char* message;
        LogLevel reported;
    };
    const std::vector<Case> cases = {
        {LogLevel::error, "'hevc' is not supported", LogLevel::warning},
        {LogLevel::error, "hevc' is not supported", LogLevel::error},
        {LogLevel::error, "'hevc' is not supported.", LogLevel::error},
        {LogLevel::error, "Failed to create video converter", LogLevel::warning},
        {LogLevel::error, "buffer deadlock prevented", LogLevel::warning},
        {LogLevel::error, "buffer deadlock prevented ", LogLevel::error},
        {LogLevel::error, "Buffer deadlock prevented", LogLevel::error},
        {LogLevel::error, "provided view container is nil", LogLevel::warning},
        {LogLevel::error, "Creating UIView window provider failed", LogLevel::warning},
        {LogLevel::error, "Initialization failed: UPNP_E_INVALID_INTERFACE", LogLevel::warning},
        {LogLevel::error, "no suitable renderer discovery module for 'upnp_renderer'", LogLevel::warning},
        {LogLevel::error, "error: buffer deadlock prevented", LogLevel::error},
        {LogLevel::notice, "buffer deadlock prevented", LogLevel::notice},
        {LogLevel::debug, "'x' is not supported", LogLevel::debug},
    };
    for (const auto& [level, message, reported] : cases)
        EXPECT_EQ(LogBroadcaster::demoted(level, QString::fromUtf8(message)), reported) << message;
}

// A log bridge whose install hands back the address the engine callback would get, so a test can
// speak for the engine.
struct FakeEngineBridge {
    // The null instance is never used, because both hooks ignore it. The install hook captures
    // this, so the object has to stay where it was built.
    FakeEngineBridge()
        : bridge(
              nullptr,
              [this](libvlc_instance_t*, void* given) {
                  opaque = given;
                  // Any non-null result counts as a successful install; a null one would mean
                  // failure.
                  return given;
              },
              [](libvlc_instance_t*, void*) {})
    {
    }

    EventStream<LogEntry> stream(LogLevel minimumLevel)
    {
        auto stream = bridge.broadcaster().subscribe(
            std::nullopt, [minimumLevel](const LogEntry& entry) { return entry.level >= minimumLevel; });
        // Once this returns, the install hook has run, so `opaque` is set by the time the caller
        // has its stream.
        bridge.broadcaster().waitForPendingReconciliation();
        return stream;
    }

    // Finishing and then waiting lets outstanding hook calls complete while the members they use
    // still exist.
    ~FakeEngineBridge()
    {
        bridge.broadcaster().finish();
        bridge.broadcaster().waitForPendingReconciliation();
    }

    // Declared before `bridge`, so it is initialised before the hook can write it and destroyed
    // after the bridge.
    std::atomic<void*> opaque = nullptr;
    LogBroadcaster bridge;
};

// Six messages go in. The first is demoted from error to warning and reaches only the warnings
// stream. Level 1, the null text and the null address yield no entry, and the notice is below both
// filters. The last message reaches both streams.
TEST(LogBridgeTests, EngineMessagesBecomeEntriesAtTheirDemotedLevel)
{
    FakeEngineBridge engine;
    auto warnings = engine.stream(LogLevel::warning);
    auto errors = engine.stream(LogLevel::error);
    ASSERT_NE(engine.opaque.load(), nullptr);

    LogBroadcaster::handleEngineMessage(engine.opaque, 4, "avcodec", "buffer deadlock prevented");
    LogBroadcaster::handleEngineMessage(engine.opaque, 1, "main", "level one is no level");
    LogBroadcaster::handleEngineMessage(engine.opaque, 4, "main", nullptr);
    LogBroadcaster::handleEngineMessage(nullptr, 4, "main", "no broadcaster");
    LogBroadcaster::handleEngineMessage(engine.opaque, 2, "main", "a notice nobody wants");
    // The byte ff is not valid UTF-8, so the entry should carry the replacement character U+FFFD
    // in its place, encoded as ef bf bd in the expected text.
    LogBroadcaster::handleEngineMessage(engine.opaque, 4, nullptr, "caf\xc3\xa9 \xff");

    const auto soon = std::chrono::steady_clock::now() + 5s;
    EXPECT_EQ(warnings.nextBefore(soon), (LogEntry{LogLevel::warning, "buffer deadlock prevented", "avcodec"}));
    const LogEntry withoutModule{LogLevel::error, QString::fromUtf8("café \xef\xbf\xbd"), {}};
    // That this is the very next entry in both streams proves the messages in between were
    // dropped.
    for (auto* stream : {&warnings, &errors}) {
        const std::optional<LogEntry> entry = stream->nextBefore(soon);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(*entry, withoutModule);
        // Checked separately because QString's equality treats a null and an empty string as the
        // same.
        EXPECT_TRUE(entry->module.isNull());
    }
    // A deadline that has already come makes nextBefore take only what is queued, so the check for
    // leftovers does not wait.
    const auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(warnings.nextBefore(now), std::nullopt);
    EXPECT_EQ(errors.nextBefore(now), std::nullopt);
}

// Counts the engine log callbacks the bridge installs and removes on a real engine instance.
struct CountingBridge {
    explicit CountingBridge(libvlc_instance_t* instance)
        : bridge(
              instance,
              [this](libvlc_instance_t* engine, void* opaque) {
                  ++installs;
                  // The shim's result is kept by the bridge and comes back as `context` in the
                  // remove hook.
                  return shim_log_install(engine, &LogBroadcaster::handleEngineMessage, opaque);
              },
              [this](libvlc_instance_t* engine, void* context) {
                  ++removals;
                  shim_log_uninstall(engine, context);
              })
    {
    }

    // Removing the callback needs the engine, so an object of this type has to be destroyed before
    // the instance it was given. Tests get this by declaring the instance first.
    ~CountingBridge()
    {
        bridge.broadcaster().finish();
        bridge.broadcaster().waitForPendingReconciliation();
    }

    // 1 while the callback is in place and 0 otherwise. A 2 would mean a second install without a
    // removal in between.
    int installed() const { return installs - removals; }

    std::atomic<int> installs = 0;
    std::atomic<int> removals = 0;
    LogBroadcaster bridge;
};

TEST(LogBridgeTests, TheEngineCallbackIsInstalledOnlyWhileAStreamExists)
{
    const auto instance = makeHeadlessInstance();
    CountingBridge counting(instance->pointer());
    Broadcaster<LogEntry>& broadcaster = counting.bridge.broadcaster();
    broadcaster.waitForPendingReconciliation();
    // Building the bridge alone installs nothing.
    EXPECT_EQ(counting.installs, 0);

    {
        auto first = broadcaster.subscribe();
        broadcaster.waitForPendingReconciliation();
        EXPECT_EQ(counting.installed(), 1);
        // The second stream exists before the first is cancelled, so there is a subscriber
        // throughout and the one install has to serve both.
        auto second = broadcaster.subscribe();
        first.cancel();
        broadcaster.waitForPendingReconciliation();
        EXPECT_EQ(counting.installs, 1);
    }
    // The second stream ended with its scope, which leaves no subscriber.
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(counting.installed(), 0);

    auto again = broadcaster.subscribe();
    broadcaster.waitForPendingReconciliation();
    // Two installs against one removal: a new subscriber after a quiet spell gets a fresh
    // callback.
    EXPECT_EQ(counting.installs, 2);
    EXPECT_EQ(counting.installed(), 1);

    // Finishing removes the callback and ends the stream although `again` is still held.
    broadcaster.finish();
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(counting.installed(), 0);
    EXPECT_TRUE(endsByDeadline(again));
}

// The install hook returns null, the sign of failure. Neither the last stream leaving nor finish()
// may then call the remove hook, which would have no context to work on.
TEST(LogBridgeTests, AFailedInstallLeavesTheStreamsSilentAndNothingToRemove)
{
    std::atomic<int> removals = 0;
    LogBroadcaster bridge(
        nullptr, [](libvlc_instance_t*, void*) -> void* { return nullptr; },
        [&](libvlc_instance_t*, void*) { ++removals; });
    {
        auto stream = bridge.broadcaster().subscribe();
        bridge.broadcaster().waitForPendingReconciliation();
    }
    bridge.broadcaster().finish();
    bridge.broadcaster().waitForPendingReconciliation();
    EXPECT_EQ(removals, 0);
}

TEST(LogBridgeTests, RealEngineErrorsArriveWithTheirModule)
{
    const auto instance = makeHeadlessInstance();
    auto errors = instance->logStream(LogLevel::error);
    // Subscribed before the playback, so it gathers debug messages while the other stream is being
    // read. Each stream has its own queue.
    auto everything = instance->logStream(LogLevel::debug);

    const auto error = logOfMissingFile(*instance, errors, "/nonexistent/zivo-missing.ogg", [](const LogEntry& entry) {
        return entry.message.contains("/nonexistent/zivo-missing.ogg");
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->level, LogLevel::error);
    EXPECT_FALSE(error->module.isEmpty());
    EXPECT_TRUE(nextMatching(everything, [](const LogEntry& entry) { return entry.level == LogLevel::debug; }));
}

TEST(LogBridgeTests, LongEngineMessagesAreCutTo1023Bytes)
{
    const auto instance = makeHeadlessInstance();
    auto errors = instance->logStream(LogLevel::error);
    // 13 bytes of folder and 2000 of name, well beyond the shim's buffer.
    const std::string longPath = "/nonexistent/" + std::string(2000, 'x');

    const auto cut = logOfMissingFile(*instance, errors, longPath, [](const LogEntry& entry) {
        // Only the beginning of the path is looked for, because the message is cut off before its
        // end.
        return entry.message.contains("/nonexistent/xxx");
    });
    ASSERT_TRUE(cut.has_value());
    // The capacity includes the terminating null byte, hence one less.
    EXPECT_EQ(cut->message.toUtf8().size(), SHIM_LOG_MESSAGE_CAPACITY - 1);
}

// Streams come and go (installing and removing the engine callback) while engine threads log; the
// sanitizer builds catch a callback that outlives what it reaches.
TEST(LogBridgeTests, StreamsComeAndGoWhileTheEngineLogs)
{
    auto instance = makeHeadlessInstance();
    std::atomic<bool> done = false;
    std::jthread engineWork([&] {
        while (!done)
            playMissingFile(*instance, "/nonexistent/zivo-churn.ogg");
    });
    for (int round = 0; round < 50; ++round) {
        // Odd rounds subscribe at debug level and even ones at error level. The stream dies at the
        // end of its round, which lets the callback be removed while the worker is still playing.
        auto stream = instance->logStream(round % 2 ? LogLevel::debug : LogLevel::error);
        stream.nextBefore(std::chrono::steady_clock::now() + 1ms);
    }
    // Opened while the worker still runs and kept past the instance, whose destruction has to end
    // it.
    auto lastStream = instance->logStream(LogLevel::debug);
    done = true;
    // The worker dereferences `instance`, so it has to be gone before the reset.
    engineWork.join();
    instance.reset();
    EXPECT_TRUE(endsByDeadline(lastStream));
}

TEST(LogBridgeTests, DestroyingTheInstanceEndsItsLogStreams)
{
    auto instance = makeHeadlessInstance();
    auto stream = instance->logStream(LogLevel::debug);
    playMissingFile(*instance, "/nonexistent/zivo-before-release.ogg");
    // Drops the test's only reference while the stream is still open and may hold unread entries.
    instance.reset();
    EXPECT_TRUE(endsByDeadline(stream));
}

} // namespace
} // namespace kordo
