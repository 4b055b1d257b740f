// End to end through the sound server: a video's sound on either path into a private PulseAudio null
// sink, recorded from the sink's monitor.
#include "ZIVOPlayer/Video/VLCVideoModel.h"
#include "ZIVOPlayer/Video/VideoSession.h"

#include "Kordo/Player/Player.h"
#include "Kordo/Video/VideoSurface.h"

#include "tests/support/FixtureItem.h"
#include "tests/support/PulseAudioNullSink.h"
#include "tests/support/ToneAnalysis.h"

#include <cmath>
#include <numbers>

namespace zivo::test {
namespace {

class VideoSound : public PulseAudioNullSink {
protected:
    // Whether the recording holds at least `minimumBlocks` of a tone of `amplitude` and has fallen
    // silent since; `blocks` are the tone's.
    static bool heardTone(SinkRecorder& recorder, float amplitude, std::size_t minimumBlocks, std::vector<std::vector<float>>& blocks)
    {
        const auto recorded = recorder.samples();
        blocks = loudBlocks(recorded, recordingRate, amplitude / 4);
        const auto tailSamples = std::min<std::size_t>(recorded.size(), 2 * recordingRate / 5);
        const std::vector<float> tail(recorded.end() - static_cast<std::ptrdiff_t>(tailSamples), recorded.end());
        return blocks.size() >= minimumBlocks && loudBlocks(tail, recordingRate, amplitude / 4).empty();
    }
};

// two-languages.mp4: three seconds of 440 Hz at 1/8 of full scale on its first audio track, 660 Hz on
// its second. The volume knob at 0.5 halves it through the tap.
TEST_F(VideoSound, ThePlatformPlayerSoundsThroughTheServerAndTheTap)
{
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";
    VideoSession session;
    AVVideoModel& model = *session.model();
    model.applyVolume(0.5);
    session.start(fixtureItem("two-languages.mp4", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return model.isPlaying(); }));

    const float amplitude = 0.125f * 0.5f;
    // The sink plays in real time, and a machine busy with other tests may starve it for a while.
    EXPECT_TRUE(waitUntil([&] { return !model.isPlaying(); }, std::chrono::seconds(30))) << "the video never ended";
    std::vector<std::vector<float>> blocks;
    EXPECT_TRUE(waitUntil([&] { return heardTone(recorder, amplitude, 150, blocks); }))
        << "the recording holds " << blocks.size() << " blocks of tone";
    EXPECT_NEAR(frequency(blocks, recordingRate, amplitude), 440, 5);
    EXPECT_NEAR(medianLevel(blocks), decibels(amplitude / std::numbers::sqrt2), 1.5);

    // The server's outputs, its own choice first.
    model.refreshAudioOutputs();
    ASSERT_TRUE(waitUntil([&] { return model.audioOutputs().size() >= 2; }));
    EXPECT_TRUE(model.audioOutputs()[0].isSelected);
    const int sink = model.audioOutputs()[1].id;
    model.selectAudioOutput(sink);
    EXPECT_EQ(session.player().audioOutputDevice(), u"testsink");
    EXPECT_TRUE(model.audioOutputs()[sink].isSelected);
    EXPECT_FALSE(model.audioOutputs()[0].isSelected);
}

// long-tone.mkv: thirty seconds of 440 Hz at 1/8 of full scale. The engine holds the sound back until the
// first picture shows, which a busy machine may delay for many seconds: the test listens while it plays,
// looking at each stretch of the recording once.
TEST_F(VideoSound, TheEngineSoundsThroughTheServer)
{
    SinkRecorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";
    VideoSession session;
    session.start(fixtureItem("long-tone.mkv", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return session.vlcPlayer() != nullptr; }));
    // The picture goes where the window's would: the engine opens no window of its own.
    kordo::VideoSurface picture;
    picture.attach(session.vlcPlayer());
    VLCVideoModel surface;
    surface.setPlayer(session.vlcPlayer());
    surface.setURL(session.vlcURL());
    surface.start();

    const float amplitude = 0.125f;
    constexpr std::size_t blockSamples = 2 * recordingRate / 100;
    std::size_t looked = 0;
    std::vector<std::vector<float>> blocks;
    EXPECT_TRUE(waitUntil([&] {
        const auto fresh = recorder.samples(looked);
        const std::size_t whole = fresh.size() / blockSamples * blockSamples;
        for (auto& block : loudBlocks({fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(whole)}, recordingRate, amplitude / 4))
            blocks.push_back(std::move(block));
        looked += whole;
        return blocks.size() >= 100;
    }, timeBound(std::chrono::seconds(20)))) << "the recording holds " << blocks.size() << " blocks of tone";
    EXPECT_NEAR(frequency(blocks, recordingRate, amplitude), 440, 5);
}

} // namespace
} // namespace zivo::test
