/*
 * Plays segments through the whole graph and compares what comes out, sample by sample where it
 * can, with a separate decode of the same file. A test connects and starts the engine, schedules,
 * plays, then pulls until a completion has been counted. Completions arrive on a thread of their
 * own, so tests wait for their counts, and silent blocks may trail the last frame. With offline
 * pacing a render waits for the decoder, which gives exact output; with realtime pacing it goes on
 * with silence, which the threading and under-run tests need.
 */
#include "tests/audio-graph/AllocationCounter.h"
#include "tests/audio-graph/GraphTestSupport.h"

#include <QTemporaryDir>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

namespace zivo::audio::test {
namespace {

using zivo::test::mediaPath;
using zivo::test::waitUntil;

// Both ends are clamped to the samples, so a range past the end comes back short or empty: from
// frame 88190 of 88200, 100 frames give 10. `fromFrame` must not be negative, as the cast would
// turn it into a huge offset and the result would be empty.
std::vector<float> slice(const std::vector<float>& samples, std::int64_t fromFrame, std::int64_t frames,
                         int channels)
{
    const auto begin = std::min<std::size_t>(static_cast<std::size_t>(fromFrame * channels), samples.size());
    const auto end = std::min<std::size_t>(begin + static_cast<std::size_t>(frames * channels), samples.size());
    return {samples.begin() + static_cast<std::ptrdiff_t>(begin), samples.begin() + static_cast<std::ptrdiff_t>(end)};
}

TEST(PlayerGraph, AtRateOneWithAFlatEqualiserAndUnityVolumeTheFileComesOutBitExact)
{
    for (const char* name : {"tone.wav", "tone.flac", "tone-1k-mono-48k.wav", "tone.mp3", "tone.ogg"}) {
        SCOPED_TRACE(name);
        const auto reference = decodeWhole(mediaPath(name));
        auto file = openShared(mediaPath(name));
        ASSERT_TRUE(file);
        OfflineGraph graph;
        Completions completions;
        graph.play(file, completions);
        const auto out = graph.pullUntilCompleted(completions, 441);
        expectHeardExactly(out, reference);
        EXPECT_EQ(completions.playedBack.load(), 1);
        // The clock counts frames of the segment, not frames pulled: the silence after the last
        // frame does not move it.
        EXPECT_EQ(graph.node().sampleTime(), file->lengthFrames());
        EXPECT_EQ(graph.node().underrunCount(), 0);
    }
}

// What the time-pitch unit makes of `input` on its own, rendered in blocks of `block` frames and drained.
std::vector<float> stretchedAlone(const std::vector<float>& input, AudioFormat format, float rate, int block)
{
    // The unit asks for its input through a plain function and a context pointer, so this struct
    // holds both the input and the place reached in it. `next` counts samples, not frames. At the
    // end pull() hands over what is left and then 0 frames, and that shortfall is what makes
    // render() come back short.
    struct Source {
        const std::vector<float>& samples;
        std::size_t next = 0;
        int channels;
        static int pull(void* context, float* destination, int frames) noexcept
        {
            auto& source = *static_cast<Source*>(context);
            const auto count = std::min<std::size_t>(static_cast<std::size_t>(frames) * source.channels,
                                                     source.samples.size() - source.next);
            std::copy_n(source.samples.begin() + static_cast<std::ptrdiff_t>(source.next), count, destination);
            source.next += count;
            return static_cast<int>(count / source.channels);
        }
    } source{input, 0, format.channels};
    TimePitchUnit unit;
    unit.setRate(rate);
    unit.prepare(format, AudioEngine::maxRenderFrames);
    std::vector<float> out;
    std::vector<float> buffer(static_cast<std::size_t>(block * format.channels));
    // A short render means the input has run out, and drain() fills the rest of the block with the
    // tail the unit still holds. With blocks of 512, a render of 200 and a drain of 312 make a
    // full block and the loop goes on; it ends once both together cannot fill one. `got` starts at
    // `block` only to enter the loop.
    for (int got = block; got == block;) {
        got = unit.render(buffer.data(), block, &Source::pull, &source);
        if (got < block)
            got += unit.drain(buffer.data() + got * format.channels, block - got);
        out.insert(out.end(), buffer.begin(), buffer.begin() + got * format.channels);
    }
    return out;
}

TEST(PlayerGraph, TheCompletionFiresOnceAfterTheLastFrameAtEveryRate)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    for (const float rate : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(rate);
        auto file = openShared(mediaPath("tone.wav"));
        OfflineGraph graph;
        graph.engine().timePitch().setRate(rate);
        Completions completions;
        graph.play(file, completions);
        const auto out = graph.pullUntilCompleted(completions);

        // Everything the time-pitch unit makes of the file comes out, its held-back tail included, and only
        // then does the segment complete.
        const auto expected = stretchedAlone(reference, file->processingFormat(), rate, 512);
        // The 512 passed above is also the default block of pullUntilCompleted(), so both runs ask
        // for blocks of the same size and can be compared exactly.
        expectHeardExactly(out, expected);
        const auto expectedFrames = static_cast<double>(file->lengthFrames()) / rate;
        // Stretching is not exact to the frame, so the length only has to be within 3 %: at rate
        // 0.5 the 88200 frames should give 176400, give or take 5292. The reference is stereo,
        // hence the division by 2.
        EXPECT_NEAR(static_cast<double>(expected.size() / 2), expectedFrames, expectedFrames * 0.03);
        EXPECT_GE(completions.pulledAtPlayback.load(), static_cast<std::int64_t>(expected.size() / 2));

        // Nothing more follows: not on further renders, not on a stop.
        EXPECT_TRUE(silent(graph.pull(8192)));
        graph.node().stop();
        graph.engine().stop();
        EXPECT_EQ(completions.playedBack.load(), 1);
        EXPECT_EQ(completions.dropped.load(), 0);
    }
}

TEST(PlayerGraph, HiResFilesPlayThroughTheWholeGraphAtAnotherSpeed)
{
    for (const char* name : {"hires-192001.wav", "hires-384000.flac", "largest-rate.wav"}) {
        SCOPED_TRACE(name);
        auto file = openShared(mediaPath(name));
        ASSERT_NE(file, nullptr);
        OfflineGraph graph;
        graph.engine().timePitch().setRate(1.5f);
        Completions completions;
        graph.play(file, completions);
        const auto out = graph.pullUntilCompleted(completions, 4096);
        const auto expectedFrames = static_cast<double>(file->lengthFrames()) / 1.5;
        EXPECT_NEAR(static_cast<double>(audibleFrames(out, 2)), expectedFrames, expectedFrames * 0.03);
        EXPECT_EQ(completions.playedBack.load(), 1);
    }
}

TEST(PlayerGraph, RenderingThroughTheWholeGraphAllocatesNothing)
{
    auto file = openShared(mediaPath("tone.wav"));
    OfflineGraph graph;
    // A speed other than 1, a band, a gain and a tap give the stages work to do, so the count
    // covers more than a pass-through.
    graph.engine().timePitch().setRate(1.5f);
    graph.engine().eq().setBand(1, {EQFilterType::parametric, 1000, 1.2f, -6, false});
    graph.engine().mainMixer().setOutputVolume(0.85f);
    graph.engine().mainMixer().installTap(1024, [](const float*, int, AudioFormat) {});
    Completions completions;
    graph.play(file, completions);
    graph.output().pull(512);  // sizes the output's own buffer

    // From here on the blocks are pulled straight from the output: OfflineGraph's pull() and
    // pullUntilCompleted() copy into vectors and would add allocations of the test's own.
    const auto before = allocationsOnThisThread();
    // Playing, pausing, the end of the segment with the drained tail, and the renders after a stop.
    for (int block = 0; block < 20; ++block)
        graph.output().pull(512);
    graph.node().pause();
    graph.output().pull(512);
    graph.node().play();
    // About 115 blocks hold the whole file at this speed (88200 / 1.5 / 512). The far larger bound
    // only keeps the loop from running for ever if no completion comes.
    for (int block = 0; block < 10'000 && completions.total() == 0; ++block)
        graph.output().pull(512);
    graph.node().stop();
    graph.output().pull(512);
    EXPECT_EQ(allocationsOnThisThread() - before, 0);
    EXPECT_EQ(completions.playedBack.load(), 1);
}

TEST(PlayerGraph, PauseKeepsTheSamplePositionAndResumeGoesOnFromTheSameFrame)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    auto file = openShared(mediaPath("tone.wav"));
    OfflineGraph graph;
    Completions completions;
    graph.play(file, completions);
    auto heard = graph.pull(10000);
    EXPECT_EQ(graph.node().sampleTime(), 10000);

    graph.node().pause();
    EXPECT_FALSE(graph.node().isPlaying());
    // These 5000 frames are left out of `heard`, for they belong to the pause; the comparison at
    // the end then shows that no frame of the file was lost or repeated across it.
    EXPECT_TRUE(silent(graph.pull(5000)));
    EXPECT_EQ(graph.node().sampleTime(), 10000);

    graph.node().play();
    const auto rest = graph.pullUntilCompleted(completions);
    heard.insert(heard.end(), rest.begin(), rest.end());
    expectHeardExactly(heard, reference);
    EXPECT_EQ(completions.playedBack.load(), 1);
}

TEST(PlayerGraph, StopDropsTheSegmentOnceAndTheNextPlayStartsTheSampleTimeAtZero)
{
    auto file = openShared(mediaPath("tone.wav"));
    OfflineGraph graph;
    Completions completions;
    graph.play(file, completions);
    graph.pull(3000);

    graph.node().stop();
    // A stopped node has no sample time at all, which differs from the 0 it has when playing has
    // just begun.
    EXPECT_FALSE(graph.node().sampleTime().has_value());
    EXPECT_TRUE(waitUntil([&] { return completions.dropped.load() == 1; }));
    EXPECT_TRUE(silent(graph.pull(4096)));

    graph.node().play();
    EXPECT_EQ(graph.node().sampleTime(), 0);
    EXPECT_TRUE(silent(graph.pull(4096)));
    graph.node().stop();
    graph.engine().stop();
    EXPECT_EQ(completions.dropped.load(), 1);
    EXPECT_EQ(completions.playedBack.load(), 0);
}

TEST(PlayerGraph, TheEnginesEndDropsTheScheduledSegmentOnceBeforeItReturns)
{
    Completions completions;
    {
        // `completions` lives outside this block because the callback points to it and may run
        // during the graph's destruction. The checks after the block do not wait, so the count
        // must already stand when the destructor returns.
        OfflineGraph graph;
        graph.play(openShared(mediaPath("tone.wav")), completions);
        graph.pull(1000);
    }
    EXPECT_EQ(completions.dropped.load(), 1);
    EXPECT_EQ(completions.playedBack.load(), 0);
}

TEST(PlayerGraph, ASegmentPlaysExactlyItsFramesAndEndsEarlyAtTheEndOfTheFile)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    const std::int64_t length = 88200;
    struct Case {
        std::int64_t start;
        std::int64_t count;
        std::int64_t played;
    };
    // Ten frames are left at length - 10, so 100 asked for give 10. A start past the end and a
    // count of 0 play nothing yet still complete as played back. A start of -20 is moved to 0 and
    // the count kept, so 5 frames play, from frame 0 on.
    for (const auto& c : {Case{0, length, length}, Case{30000, 1000, 1000}, Case{length - 10, 100, 10},
                          Case{length + 5, 10, 0}, Case{0, 0, 0}, Case{-20, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.count);
        auto file = openShared(mediaPath("tone.wav"));
        ASSERT_EQ(file->lengthFrames(), length);
        OfflineGraph graph;
        Completions completions;
        graph.start(file->processingFormat());
        graph.node().scheduleSegment(file, c.start, c.count, completions.callback(graph.output()));
        graph.node().play();
        const auto out = graph.pullUntilCompleted(completions);
        const auto expected = slice(reference, std::max<std::int64_t>(c.start, 0), c.played, 2);
        expectHeardExactly(out, expected);
        EXPECT_EQ(graph.node().sampleTime(), c.played);
        graph.engine().stop();
        EXPECT_EQ(completions.playedBack.load(), 1);
        EXPECT_EQ(completions.dropped.load(), 0);
    }
}

TEST(PlayerGraph, ANewSegmentDropsTheOneScheduledBefore)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    auto file = openShared(mediaPath("tone.wav"));
    OfflineGraph graph;
    Completions first;
    Completions second;
    graph.play(file, first);
    graph.pull(2000);
    // Scheduled while the node plays, so no further play() is needed. `out` is collected only from
    // here on and so holds the second segment alone, although 2000 frames were pulled from the
    // first.
    graph.node().scheduleSegment(file, 50000, 500, second.callback(graph.output()));
    const auto out = graph.pullUntilCompleted(second);
    const auto expected = slice(reference, 50000, 500, 2);
    expectHeardExactly(out, expected);
    EXPECT_TRUE(waitUntil([&] { return first.dropped.load() == 1; }));
    EXPECT_EQ(first.playedBack.load(), 0);
    EXPECT_EQ(second.playedBack.load(), 1);
}

// As the audio player does: each segment's completion schedules the next, while an offline render waits
// for input. The render must never wait on the decoder while the decoder waits for the render to end.
TEST(PlayerGraph, SegmentsScheduledFromCompletionsPlayOneAfterAnotherOffline)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    auto file = openShared(mediaPath("tone.wav"));
    // Segments of 40 frames against pulls of 256 make the test pass from completion to schedule
    // over and over, and 2000 of them take 80000 frames, which the file's 88200 cover.
    constexpr int segments = 2000;
    constexpr std::int64_t frames = 40;
    OfflineGraph graph;
    std::atomic<int> playedBack{0};
    // Held in a std::function so that the body can call it again through the reference. `index` is
    // copied into the completion, since the parameter is gone when the completion runs.
    std::function<void(int)> schedule = [&](int index) {
        graph.node().scheduleSegment(file, index * frames, frames, [&, index](CompletionKind kind) {
            // A dropped segment ends the chain, so its completion schedules nothing new.
            if (kind != CompletionKind::playedBack)
                return;
            playedBack.fetch_add(1);
            if (index + 1 < segments)
                schedule(index + 1);
        });
    };
    graph.start(file->processingFormat());
    schedule(0);
    graph.node().play();
    // Completions run on a thread of their own, so silence may come between segments, but every frame of
    // every segment comes, in order.
    const auto appendAudible = [](std::vector<float>& to, std::span<const float> stereo) {
        // Frames with both channels at zero are skipped. The same filter runs over the reference
        // below, so zero frames of the tone itself disappear from both sides, and the order and
        // values of the others are compared.
        bool any = false;
        for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
            if (stereo[i] != 0.0f || stereo[i + 1] != 0.0f) {
                to.insert(to.end(), {stereo[i], stereo[i + 1]});
                any = true;
            }
        }
        return any;
    };
    std::vector<float> heard;
    const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(std::chrono::seconds(30));
    while (playedBack.load() < segments && std::chrono::steady_clock::now() < deadline) {
        if (!appendAudible(heard, graph.output().pull(256)))
            std::this_thread::yield();  // the completion's thread schedules the next segment
    }
    ASSERT_EQ(playedBack.load(), segments);
    std::vector<float> expected;
    appendAudible(expected, slice(reference, 0, segments * frames, 2));
    EXPECT_EQ(heard, expected);
    graph.engine().stop();
}

// A queued segment plays on from the scheduled one's last frame in the same render: the rest of the file,
// or the file again from one reader, as the audio player's next track and "Repeat one" do.
TEST(PlayerGraph, AQueuedSegmentFollowsTheLastFrameWithoutAGap)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    auto file = openShared(mediaPath("tone.wav"));
    const std::int64_t length = file->lengthFrames();
    struct Case {
        const char* name;
        std::int64_t firstFrames;
        std::int64_t nextStart;
    };
    for (const Case& c : {Case{"the rest of the file", 30001, 30001}, Case{"the file again", length, 0}}) {
        SCOPED_TRACE(c.name);
        OfflineGraph graph;
        Completions first;
        Completions next;
        graph.start(file->processingFormat());
        graph.node().scheduleSegment(file, 0, c.firstFrames, first.callback(graph.output()));
        graph.node().scheduleNextSegment(file, c.nextStart, length - c.nextStart, next.callback(graph.output()));
        graph.node().play();
        // With blocks of 441 the first case changes segments 13 frames into a block (68 x 441 =
        // 29988), the second exactly at a block's end (200 x 441 = 88200).
        const auto out = graph.pullUntilCompleted(next, 441);
        auto expected = slice(reference, 0, c.firstFrames, 2);
        const auto rest = slice(reference, c.nextStart, length - c.nextStart, 2);
        expected.insert(expected.end(), rest.begin(), rest.end());
        expectHeardExactly(out, expected);
        EXPECT_TRUE(waitUntil([&] { return first.playedBack.load() == 1; }));
        EXPECT_EQ(next.playedBack.load(), 1);
        // The clock runs on across the change: the second segment starts at the first one's
        // length, and in the repeat case the time ends at 176400, not 88200.
        EXPECT_EQ(graph.node().segmentStartTime(), c.firstFrames);
        EXPECT_EQ(graph.node().sampleTime(), c.firstFrames + length - c.nextStart);
        graph.engine().stop();
    }
}

// A queued segment not yet begun is dropped; one the render has moved on to plays on.
TEST(PlayerGraph, CancellingDropsAQueuedSegmentUnlessItHasBegun)
{
    const auto reference = decodeWhole(mediaPath("tone.wav"));
    auto file = openShared(mediaPath("tone.wav"));
    for (const bool begun : {false, true}) {
        SCOPED_TRACE(begun ? "begun" : "not begun");
        OfflineGraph graph;
        Completions first;
        Completions next;
        graph.start(file->processingFormat());
        graph.node().scheduleSegment(file, 0, 1000, first.callback(graph.output()));
        graph.node().scheduleNextSegment(file, 5000, 1000, next.callback(graph.output()));
        graph.node().play();
        // The first segment is 1000 frames long: after 500 the queued one has not begun and can be
        // cancelled, after 1500 the render is 500 frames into it and cancelling returns false.
        auto out = graph.pull(begun ? 1500 : 500);
        EXPECT_EQ(graph.node().cancelNextSegment(), !begun);
        const auto rest = graph.pullUntilCompleted(begun ? next : first, 441);
        out.insert(out.end(), rest.begin(), rest.end());
        auto expected = slice(reference, 0, 1000, 2);
        if (begun) {
            const auto second = slice(reference, 5000, 1000, 2);
            expected.insert(expected.end(), second.begin(), second.end());
        }
        expectHeardExactly(out, expected);
        EXPECT_TRUE(waitUntil([&] { return first.total() == 1 && next.total() == 1; }));
        EXPECT_EQ(first.playedBack.load(), 1);
        EXPECT_EQ(next.playedBack.load(), begun ? 1 : 0);
        graph.engine().stop();
    }
}

TEST(PlayerGraph, ASegmentWithAnotherChannelCountThanTheGraphPlaysNothingAndCompletes)
{
    struct Case {
        const char* file;
        AudioFormat graph;
    };
    for (const auto& c : {Case{"tone-1k-mono-48k.wav", {48000, 2}}, Case{"tone.wav", {44100, 1}}}) {
        SCOPED_TRACE(c.file);
        auto file = openShared(mediaPath(c.file));
        OfflineGraph graph;
        Completions completions;
        graph.start(c.graph);
        graph.node().scheduleSegment(file, 0, file->lengthFrames(), completions.callback(graph.output()));
        graph.node().play();
        EXPECT_TRUE(silent(graph.pullUntilCompleted(completions)));
        graph.engine().stop();
        // Nothing was heard, yet the end counts as played back, not as dropped, just as for a
        // segment of no frames.
        EXPECT_EQ(completions.playedBack.load(), 1);
    }
}

// Pulls the output on a thread of its own, as a device does, while it lives.
class RenderThread {
public:
    explicit RenderThread(NullOutput& output)
        : thread_([&output](std::stop_token stop) {
            while (!stop.stop_requested())
                output.pull(256);
        })
    {
    }

private:
    // Its destructor asks the loop to stop and joins it. A RenderThread must therefore be declared
    // after the graph, so that it is gone before the output it pulls.
    std::jthread thread_;
};

void expectEachCompletedOnce(const std::vector<std::atomic<int>>& completions)
{
    EXPECT_TRUE(waitUntil([&] {
        // Waits for at least one, not exactly one, so a missing completion shows as a time-out
        // here and a doubled one in the loop below, with the number of its segment.
        return std::all_of(completions.begin(), completions.end(), [](const auto& c) { return c.load() > 0; });
    }));
    for (std::size_t i = 0; i < completions.size(); ++i)
        EXPECT_EQ(completions[i].load(), 1) << "segment " << i;
}

TEST(PlayerGraph, EverySegmentCompletesExactlyOnceWhileAnotherThreadRenders)
{
    auto file = openShared(mediaPath("tone.wav"));
    OfflineGraph graph(NullOutput::Pacing::realtime);
    graph.start(file->processingFormat());
    const RenderThread render(graph.output());

    constexpr int segments = 200;
    // Sized once, because atomics can be neither copied nor moved and the vector could not grow.
    std::vector<std::atomic<int>> completions(segments);
    for (int i = 0; i < segments; ++i) {
        // Each call replaces the segment before it. The completion ignores its kind, since the
        // race with the render decides whether a segment is played back or dropped.
        graph.node().scheduleSegment(file, i * 300, 1500, [&completions, i](CompletionKind) { ++completions[i]; });
        graph.engine().timePitch().setRate(i % 2 ? 1.5f : 1.0f);
        graph.node().play();
        if (i % 3 == 0)
            graph.node().stop();
        if (i % 5 == 0)
            graph.node().pause();
    }
    graph.node().stop();
    expectEachCompletedOnce(completions);
}

// Queued segments against a render on another thread: each is passed on to, cancelled or dropped, and
// completes exactly once.
TEST(PlayerGraph, EveryQueuedSegmentCompletesExactlyOnceWhileAnotherThreadRenders)
{
    auto file = openShared(mediaPath("tone.wav"));
    OfflineGraph graph(NullOutput::Pacing::realtime);
    graph.start(file->processingFormat());
    const RenderThread render(graph.output());

    constexpr int segments = 300;
    std::vector<std::atomic<int>> completions(segments);
    const auto completion = [&completions](int i) { return [&completions, i](CompletionKind) { ++completions[i]; }; };
    graph.node().play();
    for (int i = 0; i < segments; i += 3) {
        // Each round uses three numbers: i is scheduled, i + 1 queued, i + 2 queued after it. When
        // i is even, a cancel comes between the two; otherwise the second queueing meets i + 1
        // still waiting or already begun.
        graph.node().scheduleSegment(file, i * 10, 300, completion(i));
        graph.node().scheduleNextSegment(file, 0, 200, completion(i + 1));
        if (i % 2 == 0)
            (void)graph.node().cancelNextSegment();
        graph.node().scheduleNextSegment(file, 100, 100, completion(i + 2));
        // Now and then the render passes on to what is queued before the next schedule drops it.
        if (i % 4 == 0) {
            EXPECT_TRUE(waitUntil([&] { return completions[i].load() > 0; }));
        }
    }
    graph.node().stop();
    expectEachCompletedOnce(completions);
}

// Files that end badly still end: the segment stops where the audio stops and completes once.
class DamagedFiles : public testing::Test {
protected:
    // Works on a copy so that a test may delete the file while the shared media stay as they are.
    // The temporary stream closes at the end of its statement, so the data is written out before
    // the path is returned.
    std::filesystem::path copyOf(const char* name)
    {
        std::ifstream in(mediaPath(name), std::ios::binary);
        const std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
        const auto path = std::filesystem::path(dir_.path().toStdString()) / name;
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(DamagedFiles, PlayWhatTheyHoldAndCompleteOnce)
{
    for (const char* name : {"truncated-tone.wav", "truncated-tone.flac", "truncated-tone.mp3", "truncated-tone.ogg",
                             "long-header.wav", "corrupt-frame.mp3", "no-frames.wav"}) {
        SCOPED_TRACE(name);
        // The reference is whatever the decoder gets out of the damaged file, so the graph has to
        // deliver exactly that audio and silence after it.
        const auto reference = decodeWhole(mediaPath(name));
        auto file = openShared(mediaPath(name));
        ASSERT_TRUE(file);
        OfflineGraph graph;
        Completions completions;
        graph.play(file, completions);
        expectHeardExactly(graph.pullUntilCompleted(completions), reference);
        graph.node().stop();
        EXPECT_EQ(completions.playedBack.load(), 1);
        EXPECT_EQ(completions.dropped.load(), 0);
    }
}

TEST_F(DamagedFiles, ASegmentWithoutAFileCompletesOnceWhenPlayed)
{
    ASSERT_EQ(AudioFile::open(mediaPath("empty.wav")), nullptr);
    OfflineGraph graph;
    Completions completions;
    // The format is named here because OfflineGraph::play() would ask the missing file for it.
    graph.start({44100, 2});
    graph.node().scheduleSegment(nullptr, 0, 1000, completions.callback(graph.output()));
    graph.node().play();
    EXPECT_TRUE(silent(graph.pullUntilCompleted(completions)));
    graph.node().stop();
    EXPECT_EQ(completions.playedBack.load(), 1);
    EXPECT_EQ(completions.dropped.load(), 0);
}

TEST_F(DamagedFiles, AFileDeletedWhilePlayingPlaysToItsEnd)
{
    const auto path = copyOf("tone.wav");
    const auto reference = decodeWhole(path);
    auto file = openShared(path);
    OfflineGraph graph;
    Completions completions;
    graph.play(file, completions);
    auto out = graph.pull(1000);
    // Removed after 1000 frames were pulled, so the reader opened before has to supply the rest;
    // the reference was decoded while the path still existed.
    ASSERT_TRUE(std::filesystem::remove(path));
    const auto rest = graph.pullUntilCompleted(completions);
    out.insert(out.end(), rest.begin(), rest.end());
    expectHeardExactly(out, reference);
    EXPECT_EQ(completions.playedBack.load(), 1);
}

// A file whose reads wait until the test lets them through: a decoder stuck on slow storage.
class GatedFile final : public AudioFile {
public:
    AudioFormat processingFormat() const override { return {44100, 1}; }
    std::int64_t lengthFrames() const override { return 1'000'000; }
    bool seek(std::int64_t) override { return true; }

    std::int64_t read(float* interleaved, std::int64_t frames) override
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
        // One channel, so frames equal samples. The value is not zero, which lets silent() tell
        // decoded audio from an under-run.
        std::fill_n(interleaved, frames, 0.25f);
        return frames;
    }

    // The gate stays open once opened. Setting the flag under the lock keeps a read() that is
    // about to wait from missing the notification.
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(PlayerGraph, ALateDecoderIsCountedAsUnderRunsAndNeverBlocksTheRenderOrAStop)
{
    auto file = std::make_shared<GatedFile>();
    OfflineGraph graph(NullOutput::Pacing::realtime);
    Completions completions;
    graph.play(file, completions);
    EXPECT_TRUE(silent(graph.pull(512)));
    EXPECT_TRUE(silent(graph.pull(512)));
    // One under-run for each late render, however many frames it lacks, and the sample time stays
    // at 0 because no frame of the file was played.
    EXPECT_EQ(graph.node().underrunCount(), 2);
    EXPECT_EQ(graph.node().sampleTime(), 0);

    file->open();
    EXPECT_TRUE(waitUntil([&] { return !silent(graph.pull(512)); }));
    EXPECT_GT(graph.node().sampleTime().value_or(0), 0);

    // A stop while the decoder is stuck again returns at once and still completes the segment.
    auto stuck = std::make_shared<GatedFile>();
    graph.node().scheduleSegment(stuck, 0, 1000, completions.callback(graph.output()));
    graph.node().stop();
    // Both segments report to the same `completions`: scheduling `stuck` drops the first and the
    // stop drops the second, which makes 2.
    EXPECT_TRUE(waitUntil([&] { return completions.dropped.load() == 2; }));
    EXPECT_EQ(completions.playedBack.load(), 0);
    // Lets a read() still waiting at the gate return, so that no thread is held in it when the
    // graph is torn down.
    stuck->open();
}

TEST(PlayerGraph, AStopReleasesAnOfflineRenderWaitingForItsDecoder)
{
    auto file = std::make_shared<GatedFile>();
    OfflineGraph graph;
    Completions completions;
    graph.play(file, completions);
    std::atomic<bool> rendered = false;
    // The render needs a thread of its own, since offline it does not return until input comes or
    // the node is stopped.
    std::thread render([&] {
        graph.pull(512);
        rendered = true;
    });
    // No way out before the join: only the stop releases the render.
    EXPECT_TRUE(waitUntil([&] { return graph.output().framesPulled() == 512; }));
    graph.node().stop();
    EXPECT_TRUE(waitUntil([&] { return rendered.load(); }));
    render.join();
    EXPECT_TRUE(waitUntil([&] { return completions.dropped.load() == 1; }));
    file->open();
}

} // namespace
} // namespace zivo::audio::test
