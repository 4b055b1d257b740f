/*
 * Feeds known samples to a VideoAudioTap and compares what it leaves in the same buffers, since
 * process works in place. The unit tests describe the stream with prepare, set the wanted gain and
 * bands, and then run the samples through in blocks; exact comparisons serve where the sound must
 * stay as it is or only be scaled and limited, and levels in decibels where filters act. The last
 * test attaches a tap to a player item instead and measures the file that the player's sink
 * writes.
 */
#include "ZIVOPlayer/Video/VideoAudioTap.h"

#include "platform/media/MediaPlayer.h"
#include "platform/media/URLAsset.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace zivo {
namespace {

using media::AudioBufferList;
using media::AudioStreamFormat;

AudioStreamFormat floats(double sampleRate, unsigned channels, bool nonInterleaved = false)
{
    return {.sampleRate = sampleRate, .channelsPerFrame = channels, .bitsPerChannel = 32, .isFloat = true,
            .isNonInterleaved = nonInterleaved};
}

// Interleaved samples run through the tap in blocks of 512 frames.
void processInterleaved(VideoAudioTap& tap, std::vector<float>& samples, unsigned channels)
{
    // Channels must not be 0 here, as it divides. Samples that do not fill a last frame are left
    // out.
    const std::size_t frames = samples.size() / channels;
    for (std::size_t first = 0; first < frames; first += 512) {
        // The last block may be shorter: 24,000 frames make 46 blocks of 512 and one of 448.
        const std::size_t count = std::min<std::size_t>(512, frames - first);
        AudioBufferList list;
        list.count = 1;
        // The size is in bytes and the offset in samples: in stereo, the block from frame 512
        // starts at sample 1024 and holds 512 * 2 * 4 = 4096 bytes.
        list.buffers[0] = {channels, count * channels * sizeof(float), samples.data() + first * channels};
        tap.process(list, count);
    }
}

// The low default amplitude leaves headroom: a boost of 12 dB is a factor of about 4, which takes
// 0.1 to 0.4, still under the limit of 1.
std::vector<float> sine(double frequency, double sampleRate, double seconds, float amplitude = 0.1f)
{
    std::vector<float> samples(std::size_t(sampleRate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2 * std::numbers::pi * frequency * double(i) / sampleRate));
    return samples;
}

// Only the second half counts, so that a filter's settling at the start does not weigh on the
// level. An empty recording would divide 0 by 0.
double rmsOfSecondHalf(const std::vector<float>& samples)
{
    double sum = 0;
    const std::size_t half = samples.size() / 2;
    for (std::size_t i = half; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(samples.size() - half));
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

std::shared_ptr<VideoAudioTap> preparedTap(const AudioStreamFormat& format)
{
    auto tap = std::make_shared<VideoAudioTap>();
    tap->prepare(format);
    return tap;
}

TEST(VideoAudioTap, FlatWithUnityGainPassesEveryBitEvenOutOfRange)
{
    auto tap = preparedTap(floats(48000, 2));
    std::vector<float> samples{0.5f, -0.25f, 1.5f, -3.0f, std::numeric_limits<float>::denorm_min(), 0.0f};
    const auto original = samples;
    processInterleaved(*tap, samples, 2);
    // Compared as bytes, because == on floats takes 0.0 and -0.0 for equal.
    EXPECT_EQ(std::memcmp(samples.data(), original.data(), samples.size() * sizeof(float)), 0);

    tap->setWantedGain(1.00005f);
    tap->setWantedBands(0.005, -0.005, 0.0);
    processInterleaved(*tap, samples, 2);
    // The samples 1.5 and -3.0 would come out as 1 and -1 if the tap took these settings for a
    // change, since the limit would then apply.
    EXPECT_EQ(samples, original) << "within 0.0001 of unity and bands under 0.01 dB: flat";
}

TEST(VideoAudioTap, GainMultipliesAndLimits)
{
    // The limit comes after the gain: at 0.5 the sample 1.5 becomes 0.75 and is kept, while -3.0
    // becomes -1.5 and is cut to -1. A gain of 1.0002 is just outside the tolerance around unity,
    // so 1.5 is already limited to 1 there.
    const struct {
        float gain;
        std::vector<float> expected;
    } cases[] = {
        {1.0002f, {0.5f * 1.0002f, -0.25f * 1.0002f, 1.0f, -1.0f}},
        {1.5f, {0.75f, -0.375f, 1.0f, -1.0f}},
        {0.5f, {0.25f, -0.125f, 0.75f, -1.0f}},
    };
    for (const auto& [gain, expected] : cases) {
        auto tap = preparedTap(floats(44100, 2));
        tap->setWantedGain(gain);
        std::vector<float> samples{0.5f, -0.25f, 1.5f, -3.0f};
        processInterleaved(*tap, samples, 2);
        EXPECT_EQ(samples, expected) << gain;
    }
}

TEST(VideoAudioTap, ABandOfExactlyAHundredthOfADecibelRunsTheChainAsAnIdentity)
{
    // Not flat, so the limit applies; its section is the identity, so nothing else changes.
    auto tap = preparedTap(floats(44100, 1));
    // Bands of 0.005 still count as flat in the first test and 0.01 does not, which shows only in
    // the two samples beyond the limit.
    tap->setWantedBands(0.01, 0, 0);
    std::vector<float> samples{0.5f, 1.5f, -2.0f, 0.125f};
    processInterleaved(*tap, samples, 1);
    EXPECT_EQ(samples, (std::vector<float>{0.5f, 1.0f, -1.0f, 0.125f}));
}

TEST(VideoAudioTap, ResponseAtTheBandCentres)
{
    // The peak reaches its gain at its centre; each shelf half its gain at its corner.
    const struct {
        // 1200 Hz is the centre of the middle band, and 250 and 5000 Hz are the corners of the
        // shelves. 60 and 15000 Hz lie far enough inside the shelves to get the full gain.
        double frequency;
        double low, mid, high;
        double expectedDB;
    } cases[] = {
        {1200, 0, 12, 0, 12.0}, {1200, 0, -12, 0, -12.0}, {250, 12, 0, 0, 6.0},
        {5000, 0, 0, 12, 6.0},  {60, 12, 0, 0, 12.0},     {15000, 0, 0, -12, -12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        auto tap = preparedTap(floats(48000, 1));
        tap->setWantedBands(c.low, c.mid, c.high);
        auto samples = sine(c.frequency, 48000, 1.0, 0.05f);
        // Measured before the run, because the tap overwrites the samples.
        const double before = rmsOfSecondHalf(samples);
        processInterleaved(*tap, samples, 1);
        EXPECT_NEAR(decibels(rmsOfSecondHalf(samples) / before), c.expectedDB, 0.3);
    }
}

TEST(VideoAudioTap, BandsTheStreamCannotCarryAndBadRatesLeaveTheSoundAlone)
{
    // At 8 kHz the high shelf's 5 kHz lies past the Nyquist frequency: raised by 12 dB it would not be
    // a filter at all. The sound stays finite and, with the other bands flat, unchanged.
    for (const double rate : {8000.0, std::nan(""), 0.0, -44100.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(rate);
        auto tap = preparedTap(floats(rate, 2));
        tap->setWantedBands(0, 0, 12);
        // The tone is made at 8 kHz whatever rate is under test: a rate that is infinite or not a
        // number gives no usable sample count.
        auto samples = sine(3000, 8000, 0.5);
        const auto original = samples;
        processInterleaved(*tap, samples, 2);
        EXPECT_TRUE(std::ranges::all_of(samples, [](float s) { return std::isfinite(s); }));
        // The rates that make no sense are held only to finite output here; at 8 kHz every sample
        // must also be the same as before.
        if (rate == 8000.0) {
            EXPECT_EQ(samples, original);
        }
    }
}

TEST(VideoAudioTap, ANewSampleRateRecomputesWithoutANewWrite)
{
    auto tap = preparedTap(floats(48000, 1));
    tap->setWantedBands(0, 12, 0);
    auto first = sine(1200, 48000, 0.5, 0.05f);
    processInterleaved(*tap, first, 1);
    // The bands are not written again after this, so the tap has to work out its filter anew from
    // the kept settings and the new rate. A filter still computed for 48 kHz would have its centre
    // at 2400 Hz in a 96 kHz stream and raise 1200 Hz by less than 12 dB.
    tap->unprepare();
    tap->prepare(floats(96000, 1));
    auto second = sine(1200, 96000, 0.5, 0.05f);
    const double before = rmsOfSecondHalf(second);
    processInterleaved(*tap, second, 1);
    EXPECT_NEAR(decibels(rmsOfSecondHalf(second) / before), 12.0, 0.3) << "centred for 96 kHz";
}

TEST(VideoAudioTap, OnlyFloatStreamsOfThirtyTwoBitsChange)
{
    // One format fails on its type, the other on its width. The buffer holds 32-bit floats in both
    // cases, which does no harm as the tap is expected not to touch it.
    const AudioStreamFormat others[] = {
        {.sampleRate = 44100, .channelsPerFrame = 2, .bitsPerChannel = 16, .isFloat = false},
        {.sampleRate = 44100, .channelsPerFrame = 2, .bitsPerChannel = 64, .isFloat = true},
    };
    for (const auto& format : others) {
        auto tap = preparedTap(format);
        tap->setWantedGain(0.5f);
        tap->setWantedBands(6, 6, 6);
        std::vector<float> samples{0.5f, 0.25f, -0.5f, 1.5f};
        const auto original = samples;
        processInterleaved(*tap, samples, 2);
        EXPECT_EQ(samples, original) << format.bitsPerChannel;
    }
    // Before any prepare, nothing is known of the stream.
    VideoAudioTap unprepared;
    unprepared.setWantedGain(0.5f);
    std::vector<float> samples{0.5f, 0.25f};
    processInterleaved(unprepared, samples, 2);
    EXPECT_EQ(samples, (std::vector<float>{0.5f, 0.25f}));
}

TEST(VideoAudioTap, ChannelCountsAndBufferSizesAreChecked)
{
    // Zero channels reads as mono.
    auto mono = preparedTap(floats(44100, 0));
    mono->setWantedGain(0.5f);
    std::vector<float> one{0.5f, 0.25f};
    // The buffer says one channel although the format said 0, and the gain still acts on it.
    processInterleaved(*mono, one, 1);
    EXPECT_EQ(one, (std::vector<float>{0.25f, 0.125f}));

    // A frame count beyond the buffer's bytes is cut to them; a buffer of another channel count is
    // left alone.
    auto stereo = preparedTap(floats(44100, 2));
    stereo->setWantedGain(0.5f);
    std::vector<float> samples{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    AudioBufferList list;
    list.count = 1;
    // Four floats are two stereo frames, while the call below claims 1000. The last two samples
    // keep their 0.5, which shows that the tap stops at the buffer's size and not at the frame
    // count.
    list.buffers[0] = {2, 4 * sizeof(float), samples.data()};
    stereo->process(list, 1000);
    EXPECT_EQ(samples, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f}));
    list.buffers[0].channels = 3;
    stereo->process(list, 1);
    // Still 0.25 from the call before; a second pass would have made it 0.125.
    EXPECT_EQ(samples[0], 0.25f);

    // Non-interleaved: one buffer per channel; extra buffers are untouched.
    auto planar = preparedTap(floats(44100, 2, true));
    planar->setWantedGain(0.5f);
    float left[2] = {0.5f, 0.5f}, right[2] = {0.5f, 0.5f}, extra[2] = {0.5f, 0.5f};
    AudioBufferList planes;
    // Three buffers for a format of two channels: the third has no channel of its own and stays as
    // it was.
    planes.count = 3;
    planes.buffers[0] = {1, sizeof left, left};
    planes.buffers[1] = {1, sizeof right, right};
    planes.buffers[2] = {1, sizeof extra, extra};
    planar->process(planes, 2);
    EXPECT_EQ(left[1], 0.25f);
    EXPECT_EQ(right[1], 0.25f);
    EXPECT_EQ(extra[0], 0.5f);

    // More channels than a buffer list carries: passed by.
    auto wide = preparedTap(floats(44100, AudioBufferList::capacity + 1, true));
    wide->setWantedGain(0.5f);
    float alone[1] = {0.5f};
    AudioBufferList single;
    single.count = 1;
    single.buffers[0] = {1, sizeof alone, alone};
    // The format alone decides here: the one buffer is well formed, but the stream has a channel
    // more than a list can hold.
    wide->process(single, 1);
    EXPECT_EQ(alone[0], 0.5f);
}

TEST(VideoAudioTap, ANotANumberSampleDoesNotSilenceTheRest)
{
    auto tap = preparedTap(floats(48000, 1));
    tap->setWantedBands(6, 6, 6);
    std::vector<float> samples(1024, 0.1f);
    samples[10] = std::nanf("");
    processInterleaved(*tap, samples, 1);
    // A recursive filter feeds its past output back in, so one bad sample kept in its state would
    // spoil all that follow. The second run on the same tap shows whether the state has recovered.
    auto after = sine(1000, 48000, 0.1);
    processInterleaved(*tap, after, 1);
    EXPECT_TRUE(std::ranges::all_of(after, [](float s) { return std::isfinite(s); }));
}

// Through the platform player: the tap sits before the output, here a file of the floats it passes.
TEST(VideoAudioTapInPlayer, TheVolumeKnobActsOnWhatIsPlayed)
{
    const QString path = QString::fromStdString(test::mediaPath("clip.mp4").string());
    // A discovery that timed out on a busy machine would find no audio track, attach no tap and compare
    // the unchanged sound with itself.
    const auto asset = media::URLAsset::load(path, test::timeBound(std::chrono::milliseconds(10000)));
    ASSERT_EQ(asset.audioTrackCount(), 1);
    const auto rmsAtGain = [&](float gain) {
        QTemporaryDir folder;
        const QString output = folder.filePath("out.raw");
        {
            // With sync=false the sink does not wait for the clock, so the clip runs through
            // faster than it would sound. The inner block destroys the player before the file is
            // read, so nothing is still writing to it.
            media::MediaPlayer player({.audioSink = QStringLiteral("filesink sync=false location=\"%1\"").arg(output)});
            auto item = std::make_shared<media::PlayerItem>(QUrl::fromLocalFile(path));
            auto tap = std::make_shared<VideoAudioTap>();
            // The gain is set before the tap is attached, and the tap before the item reaches the
            // player, so the sound has the wanted level from its first sample.
            tap->setWantedGain(gain);
            tap->attach(*item, asset);
            player.replaceCurrentItem(item);
            // Listening starts before play, so that the end of a clip that runs through quickly is
            // not missed.
            QSignalSpy ended(&player, &media::MediaPlayer::reachedEnd);
            player.play();
            EXPECT_TRUE(test::waitUntil([&] { return !ended.isEmpty(); }));
        }
        QFile file(output);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
        // 88,200 values are one second of stereo at 44.1 kHz, a floor that keeps a nearly empty
        // file from being measured.
        EXPECT_GT(samples.size(), 44100u * 2) << "nearly three seconds of sound";
        return rmsOfSecondHalf(samples);
    };
    const double unity = rmsAtGain(1);
    // Near silence would make the ratio below meaningless, so the level at unity is checked first.
    EXPECT_GT(unity, 0.05);
    EXPECT_NEAR(rmsAtGain(0.5f) / unity, 0.5, 0.01);
}

} // namespace
} // namespace zivo
