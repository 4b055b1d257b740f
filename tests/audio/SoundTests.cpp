// End to end through the sound device: the player on its default output into a private PulseAudio null
// sink, recorded from the sink's monitor.
#include "tests/audio/AudioPlayerTest.h"
#include "tests/support/PulseAudioNullSink.h"
#include "tests/support/ToneAnalysis.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <utility>

namespace zivo::test {
namespace {

class Sound : public PulseAudioNullSink {};

// The seamless-*.wav fixtures: one second each of one cosine of 441 Hz, which starts on a peak.
constexpr double seamlessFrequency = 441;
constexpr std::size_t seamlessFrames = recordingRate;

// How the recording behaves around a change of tracks: the longest run of samples near 0 (a cosine crosses
// 0 within a sample or two), and the largest step between samples beside the largest the cosine takes.
struct Change {
    double gapMs = 0;
    float largestStep = 0;
    float toneStep = 0;
};

// Around sample `at` of channel 0 of the recording, give or take 100 ms (an under-run before shifts it).
Change changeAround(const std::vector<float>& stereo, std::size_t at)
{
    const std::size_t margin = recordingRate / 10;
    std::vector<float> window;
    for (std::size_t frame = at - margin; frame < at + 2 * margin && frame * 2 < stereo.size(); ++frame)
        window.push_back(stereo[frame * 2]);
    float peak = 0;
    for (const float s : window)
        peak = std::max(peak, std::abs(s));
    Change change;
    change.toneStep = 2 * peak * static_cast<float>(std::sin(std::numbers::pi * seamlessFrequency / recordingRate));
    int quiet = 0;
    int longestQuiet = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        quiet = std::abs(window[i]) < 0.05f * peak ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
        if (i > 0)
            change.largestStep = std::max(change.largestStep, std::abs(window[i] - window[i - 1]));
    }
    // Two samples in a row near 0 are the cosine's own crossing.
    change.gapMs = longestQuiet > 2 ? 1000.0 * longestQuiet / recordingRate : 0;
    return change;
}

// The recorded changes of tracks, each a second after the one before from the first loud sample on; empty
// when the recording never holds them all.
std::vector<Change> recordedChanges(SinkRecorder& recorder, int count)
{
    std::vector<Change> changes;
    waitUntil([&] {
        const auto recorded = recorder.samples();
        const auto loud = std::find_if(recorded.begin(), recorded.end(), [](float s) { return std::abs(s) > 0.05f; });
        const auto onset = static_cast<std::size_t>(loud - recorded.begin()) / 2;
        if (loud == recorded.end() || recorded.size() / 2 < onset + count * seamlessFrames + recordingRate / 2)
            return false;
        for (int k = 1; k <= count; ++k)
            changes.push_back(changeAround(recorded, onset + k * seamlessFrames));
        return true;
    }, std::chrono::seconds(30));
    return changes;
}

// Tracks cut from one tone play on from one into the next, and a track into itself, as one sound; a change
// of rate may re-open the output, but briefly.
TEST_F(Sound, TracksCutFromOneTonePlayOnWithoutAGap)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        RepeatMode repeat;
        // Changes of tracks looked at.
        int changes;
        bool seamless;
    };
    const Case cases[] = {
        {"two tracks", {"seamless-1.wav", "seamless-2.wav"}, RepeatMode::off, 1, true},
        {"repeat one", {"seamless-1.wav"}, RepeatMode::one, 2, true},
        {"a change of rate", {"seamless-1.wav", "seamless-2-48k.wav"}, RepeatMode::off, 1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SinkRecorder recorder(server_);
        ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";
        const int clientsBefore = clients();
        auto player = std::make_unique<AudioPlayerEngine>();
        AudioPlayerEngine& engine = *player;
        engine.setRepeatMode(test.repeat);
        QList<MediaItem> items;
        for (const auto& file : test.files)
            items.append(fixtureItem(file));
        engine.play(items, items.front().id);
        ASSERT_TRUE(waitUntil([&] { return engine.isPlaying(); }));

        const auto changes = recordedChanges(recorder, test.changes);
        ASSERT_EQ(changes.size(), static_cast<std::size_t>(test.changes)) << "the recording never held the changes";
        for (const Change& change : changes) {
            EXPECT_LT(change.gapMs, 50);
            if (test.seamless) {
                EXPECT_EQ(change.gapMs, 0);
                EXPECT_LE(change.largestStep, 1.05f * change.toneStep + 1e-4f) << "a step of the tone is at most "
                                                                                << change.toneStep;
            }
        }
        EXPECT_TRUE(waitUntil([&] { return engine.currentIndex() == items.size() - 1; }));
        // The next case's recording starts in silence.
        player.reset();
        ASSERT_TRUE(waitUntil([&] { return clients() == clientsBefore; }));
    }
}

// tone-1k-mono-48k.wav: one second of 1 kHz at 1/8 of full scale. At speed 1.5 it lasts two thirds of a
// second at the same pitch; the middle band's 6 dB at 1 kHz doubles it, the volume takes 0.85 of that.
TEST_F(Sound, TheToneComesOutAtItsPitchFasterAndLouderThroughTheMiddleBand)
{
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";

    const int clientsBefore = clients();
    auto player = std::make_unique<AudioPlayerEngine>();
    AudioPlayerEngine& engine = *player;
    engine.setSpeed(1.5);
    engine.setMid(6);
    const MediaItem tone = fixtureItem("tone-1k-mono-48k.wav");
    engine.play({tone}, tone.id);
    ASSERT_TRUE(waitUntil([&] { return engine.isPlaying(); }));
    // The sink plays in real time, and a machine busy with other tests may starve it for a while.
    ASSERT_TRUE(waitUntil([&] { return !engine.isPlaying(); }, std::chrono::seconds(30))) << "the tone never ended";

    const float amplitude = 0.125f * 0.85f * std::pow(10.0f, 6.0f / 20);
    std::vector<std::vector<float>> blocks;
    ASSERT_TRUE(waitUntil([&] {
        const auto recorded = recorder.samples();
        blocks = loudBlocks(recorded, recordingRate, amplitude / 4);
        const auto tailSamples = std::min<std::size_t>(recorded.size(), 2 * recordingRate / 5);
        const std::vector<float> tail(recorded.end() - static_cast<std::ptrdiff_t>(tailSamples), recorded.end());
        return blocks.size() >= 64 && loudBlocks(tail, recordingRate, amplitude / 4).empty();
    })) << "the recording holds " << blocks.size() << " blocks of tone";

    const auto gaps = std::count_if(blocks.begin(), blocks.end(), [&](const auto& block) { return hasGap(block, amplitude); });
    EXPECT_LE(static_cast<double>(blocks.size()), 69 + static_cast<double>(gaps)) << "two thirds of a second";
    EXPECT_NEAR(frequency(blocks, recordingRate, amplitude), 1000, 10);
    EXPECT_NEAR(medianLevel(blocks), decibels(amplitude / std::numbers::sqrt2), 1);

    // The player lets go of the device on a thread of its own: the server stays until it has.
    player.reset();
    EXPECT_TRUE(waitUntil([&] { return clients() == clientsBefore; }));
}

// The same tone through the engine wrapper (AAC, which no reader of the graph opens) and through the graph
// (WAV) at the default volume, with the bands flat: one level at the sink.
TEST_F(Sound, OneVolumeGivesOneLevelThroughTheWrapperAndTheGraph)
{
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";

    AudioPlayerEngine engine;
    ASSERT_EQ(engine.volume(), 0.85);
    // ffmpeg's stereo tone is at an eighth of full scale over the square root of 2.
    const float amplitude = 0.125f / std::numbers::sqrt2_v<float> * 0.85f;
    const auto levelOf = [&](const std::string& name, bool wrapper) {
        const std::size_t first = recorder.samples().size();
        const MediaItem tone = fixtureItem(name);
        engine.play({tone}, tone.id);
        EXPECT_TRUE(waitUntil([&] { return engine.isPlaying(); })) << name << " never started";
        EXPECT_EQ(engine.usingVLC(), wrapper) << name;
        EXPECT_TRUE(waitUntil([&] { return !engine.isPlaying(); }, std::chrono::seconds(30))) << name << " never ended";
        std::vector<std::vector<float>> blocks;
        EXPECT_TRUE(waitUntil([&] {
            blocks = loudBlocks(recorder.samples(first), recordingRate, amplitude / 16);
            return blocks.size() >= 150;
        })) << name << ": the recording holds " << blocks.size() << " blocks of tone";
        return blocks.empty() ? -100.0 : medianLevel(blocks);
    };
    const double wrapper = levelOf("tone-1k-44100.m4a", true);
    const double graph = levelOf("tone-1k-44100.wav", false);
    EXPECT_NEAR(graph, decibels(amplitude / std::numbers::sqrt2), 0.5);
    EXPECT_NEAR(wrapper, graph, 1) << "the wrapper at " << wrapper << " dB, the graph at " << graph << " dB";
}

// Three seconds of a sweep from 300 Hz to 3 kHz at half of full scale, in both channels: every stretch of
// 20 ms of it is unlike every other.
constexpr int sweepFrames = 3 * recordingRate;

std::vector<float> sweep()
{
    constexpr double from = 300;
    constexpr double to = 3000;
    constexpr double seconds = static_cast<double>(sweepFrames) / recordingRate;
    std::vector<float> samples(sweepFrames);
    for (int i = 0; i < sweepFrames; ++i) {
        const double t = static_cast<double>(i) / recordingRate;
        samples[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * (from * t + (to - from) * t * t / (2 * seconds))));
    }
    return samples;
}

MediaItem writeSweep(const QTemporaryDir& dir, const std::vector<float>& mono)
{
    const QString path = dir.filePath(QStringLiteral("sweep.wav"));
    SF_INFO info{};
    info.samplerate = recordingRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.toStdString().c_str(), SFM_WRITE, &info);
    std::vector<float> stereo;
    for (const float s : mono)
        stereo.insert(stereo.end(), {s, s});
    sf_writef_float(file, stereo.data(), static_cast<sf_count_t>(mono.size()));
    sf_close(file);
    return {.id = QUuid::createUuid(), .displayName = QStringLiteral("sweep.wav"), .kind = MediaKind::audio,
            .bookmark = bookmarks::createBookmark(path), .localName = std::nullopt, .dateAdded = 0};
}

// Channel 0 of an interleaved stereo recording.
std::vector<float> left(const std::vector<float>& stereo)
{
    std::vector<float> mono(stereo.size() / 2);
    for (std::size_t frame = 0; frame < mono.size(); ++frame)
        mono[frame] = stereo[frame * 2];
    return mono;
}

// The first and the end of the longest run of silent samples.
std::pair<std::size_t, std::size_t> longestSilence(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    std::pair<std::size_t, std::size_t> longest{from, from};
    for (std::size_t start = from; start < to;) {
        std::size_t end = start;
        while (end < to && samples[end] == 0.0f)
            ++end;
        if (end - start > longest.second - longest.first)
            longest = {start, end};
        start = end + 1;
    }
    return longest;
}

// Where `stretch`, heard at `gain`, lies in `source`: the offset with the least squared difference.
std::size_t offsetIn(const std::vector<float>& source, std::span<const float> stretch, float gain)
{
    std::size_t best = 0;
    double leastError = std::numeric_limits<double>::infinity();
    for (std::size_t offset = 0; offset + stretch.size() <= source.size(); ++offset) {
        double error = 0;
        for (std::size_t i = 0; i < stretch.size() && error < leastError; ++i) {
            const double difference = stretch[i] - gain * source[offset + i];
            error += difference * difference;
        }
        if (error < leastError) {
            leastError = error;
            best = offset;
        }
    }
    return best;
}

// Paused, the player falls silent at the sink; played on, the sweep goes on from the frame heard last,
// with no frame lost and none heard twice.
TEST_F(Sound, PlayOnAfterAPauseGoesOnFromTheLastFrameHeard)
{
    const std::vector<float> source = sweep();
    const MediaItem item = writeSweep(runtime_, source);
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";

    AudioPlayerEngine engine;
    engine.play({item}, item.id);
    ASSERT_TRUE(waitUntil([&] { return engine.isPlaying() && engine.position() >= 1; }));
    engine.pause();
    const std::size_t pausedAt = recorder.samples().size() / 2;
    constexpr std::size_t heldFrames = recordingRate / 2;
    ASSERT_TRUE(waitUntil([&] {
        const auto recorded = left(recorder.samples());
        const auto [first, end] = longestSilence(recorded, pausedAt, recorded.size());
        return end - first >= heldFrames;
    })) << "the sink never fell silent";
    engine.play();
    ASSERT_TRUE(waitUntil([&] { return !engine.isPlaying(); }, std::chrono::seconds(30))) << "the sweep never ended";

    // The recording holds the sweep's end and silence after it.
    std::vector<float> recorded;
    std::size_t sweepEnd = 0;
    ASSERT_TRUE(waitUntil([&] {
        recorded = left(recorder.samples());
        const auto loud = std::find_if(recorded.rbegin(), recorded.rend(), [](float s) { return s != 0.0f; });
        sweepEnd = static_cast<std::size_t>(recorded.rend() - loud);
        return sweepEnd > pausedAt && recorded.size() >= sweepEnd + recordingRate / 5;
    })) << "the recording never held the sweep's end";
    const auto [pauseStart, pauseEnd] = longestSilence(recorded, pausedAt, sweepEnd);
    ASSERT_GE(pauseEnd - pauseStart, heldFrames);
    constexpr std::size_t stretch = recordingRate / 50;
    ASSERT_GE(pauseStart, stretch);
    ASSERT_LE(pauseEnd + stretch, sweepEnd);

    const auto gain = static_cast<float>(engine.volume());
    const std::span<const float> heard(recorded);
    const auto lastHeard = offsetIn(source, heard.subspan(pauseStart - stretch, stretch), gain) + stretch;
    const auto heardOn = offsetIn(source, heard.subspan(pauseEnd, stretch), gain);
    EXPECT_GT(lastHeard, static_cast<std::size_t>(recordingRate / 2));
    // A sample of the sweep that rounds to 0 at the sink's 16 bits moves an edge of the silence by one.
    EXPECT_NEAR(static_cast<double>(heardOn), static_cast<double>(lastHeard), 2)
        << "stopped at frame " << lastHeard << " of the sweep, went on at frame " << heardOn;
}

} // namespace
} // namespace zivo::test
