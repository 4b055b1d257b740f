/*
 * Checks that the settings of a Player reach the engine and are read back correctly: volume, mute,
 * rate, delays, subtitle scale, role, aspect ratio and equaliser, with the statistics alongside.
 * Most tests set a value through the Player, read it from the native player behind it and count
 * the change signals with a spy. Instances differ by need: a null sound device where volume must
 * work, one without sound output where it must fail, and a headless one for the rest. Subtitle
 * size is judged from the pictures themselves, by counting the pixels that text covers. Where a
 * running input takes a value over on its own thread, the tests wait rather than read once.
 */
#include "tests/kordo/NativePlayerVariables.h"
#include "tests/kordo/PausedInputTest.h"
#include "tests/kordo/TestDrawable.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::headlessInstance;
using kordo::test::nativePlayerFloat;
using kordo::test::nativePlayerText;
using kordo::test::nullDeviceInstance;
using kordo::test::PausedInputTest;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

// A machine without any usable sound output: the engine refuses every volume.
std::shared_ptr<VLCInstance> soundlessInstance()
{
    // Created on the first call and kept until the process ends, as it is not deleted. If creation
    // fails, callers get a null pointer.
    static const auto* const instance = new VLCInstance::Result(VLCInstance::create({"--aout=none", "--vout=vdummy", "--file-caching=0"}));
    return instance->value_or(nullptr);
}

// A view that counts, in each picture, the pixels that differ clearly from its top left corner: on a
// plain-coloured picture, the subtitle text drawn over it.
class TextPixelView {
public:
    const std::shared_ptr<kordo::test::TestDrawable>& drawable() const { return m_drawable; }
    int frames() const { return m_drawable->record()->frames; }
    // The count of the newest picture alone, which can be zero or catch a cue half drawn.
    // textPictures() is the steadier measure.
    int textPixels() const { return m_counts->latest; }
    // How many pictures showed text so far, and the median of their text pixels: on a busy machine a
    // late picture may show a cue in part, or two cues at once.
    std::pair<int, int> textPictures() const
    {
        std::lock_guard lock(m_counts->mutex);
        // Works on a copy because nth_element reorders what it is given. The copy also means that
        // the counts stay in order of arrival.
        std::vector<int> counts = m_counts->withText;
        if (counts.empty())
            return {0, 0};
        // Puts the middle value in its place without sorting the rest. For an even number it is
        // the upper of the two: of 10, 20, 30 and 40 the result is 30.
        std::ranges::nth_element(counts, counts.begin() + std::ptrdiff_t(counts.size() / 2));
        return {int(counts.size()), counts[counts.size() / 2]};
    }

private:
    // The latest count is a single atomic number and needs no lock. The list does, since a push
    // may move its storage while a test is reading it.
    struct Counts {
        std::atomic<int> latest = 0;
        std::mutex mutex;
        std::vector<int> withText;
    };

    // Pixels are four bytes wide; the first three are compared with those of the first pixel and
    // the fourth is ignored. Text must therefore stay clear of the top left corner, or the
    // background would be counted instead.
    static void count(Counts& counts, const std::uint8_t* pixels, std::size_t bytes)
    {
        int count = 0;
        // The bound makes sure that a whole pixel is left, so an empty or cut-off buffer is not
        // read past its end.
        for (std::size_t pixel = 0; pixel + 3 < bytes; pixel += 4) {
            int distance = 0;
            for (std::size_t channel = 0; channel < 3; ++channel)
                distance += std::abs(int(pixels[pixel + channel]) - int(pixels[channel]));
            // The three differences are summed: 32 in each channel makes 96 and does not count, 33
            // in each makes 99 and does. Slight colour noise stays below this.
            count += distance > 96 ? 1 : 0;
        }
        counts.latest = count;
        // Pictures without text are left out of the list, otherwise the gaps before and between
        // cues would pull the median towards zero.
        if (count > 0) {
            std::lock_guard lock(counts.mutex);
            counts.withText.push_back(count);
        }
    }

    // Shared with the drawable, which the Player may keep after the view is gone.
    const std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
    // Must stay declared after the counts: members are initialised in order of declaration, and
    // the lambda copies that pointer here.
    const std::shared_ptr<kordo::test::TestDrawable> m_drawable = std::make_shared<kordo::test::TestDrawable>(
        std::make_shared<kordo::test::TestDrawable::Record>(),
        [counts = m_counts](const std::uint8_t* pixels, unsigned width, unsigned height) {
            // Widened before multiplying, so that the byte count is computed in size_t and not in
            // unsigned.
            count(*counts, pixels, std::size_t(width) * height * 4);
        });
};

// The ten gains of the engine's equaliser settings on a native player, in decibels.
std::vector<float> engineBands(libvlc_media_player_t* player)
{
    std::vector<float> bands;
    // Empty parts are skipped, so leading or repeated spaces do not add bands. A part that is not
    // a number would read as 0, as toFloat() returns 0 on failure.
    for (const QString& band : QString::fromStdString(nativePlayerText(player, "equalizer-bands")).split(u' ', Qt::SkipEmptyParts))
        bands.push_back(band.toFloat());
    return bands;
}

bool hasEngineEqualizer(libvlc_media_player_t* player)
{
    // An exact match: a list that names the equaliser along with another filter would not count.
    return nativePlayerText(player, "audio-filter") == "equalizer";
}

} // namespace

TEST_F(PlayerTest, ANewPlayerHoldsTheEngineDefaultsOfEverySetting)
{
    // Nothing has been set or loaded before these reads, so they show the starting values and, for
    // the statistics, that there are none without a media.
    EXPECT_EQ(player->volumeLevel(), Volume::normal);
    EXPECT_FLOAT_EQ(player->rate(), 1.0f);
    EXPECT_EQ(player->playbackRate(), PlaybackRate::normal);
    EXPECT_EQ(player->audioDelay(), Duration());
    EXPECT_EQ(player->subtitleDelay(), Duration());
    EXPECT_FLOAT_EQ(player->subtitleTextScale(), 1.0f);
    EXPECT_EQ(player->subtitleScale(), SubtitleScale::normal);
    EXPECT_EQ(player->role(), PlayerRole::video);
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_EQ(player->playbackPosition(), PlaybackPosition(0.0));
    EXPECT_FALSE(player->statistics());
    EXPECT_EQ(player->equalizer(), nullptr);
}

TEST(PlayerVolume, ReachesTheEngineAsAWholePercentRoundedHalfAwayFromZero)
{
    const auto player = Player::create(nullDeviceInstance());
    struct Case {
        Volume volume;
        int percent;
    };
    // 0.125 is 12.5 percent and becomes 13, while 0.004 is 0.4 percent and becomes 0. 3.5 is held
    // to 200 percent and a NaN turns into 100. Since a NaN is not equal to itself, the comparisons
    // with rawValue() below can hold only because Volume has already replaced it.
    const Case cases[] = {{Volume(0.125), 13}, {Volume(2.0), 200}, {Volume(0.555), 56}, {Volume(0.0), 0},
                          {Volume(3.5), 200}, {Volume(std::nan("")), 100}, {Volume(0.004), 0}};
    for (const auto& [volume, percent] : cases) {
        SCOPED_TRACE(volume.rawValue());
        // A new spy for each case starts counting at zero, so the check below means one signal per
        // set.
        QSignalSpy announced(player.get(), &Player::volumeChanged);
        ASSERT_TRUE(player->setVolume(volume));
        EXPECT_EQ(libvlc_audio_get_volume(player->pointer()), percent);
        EXPECT_EQ(player->volume(), volume.rawValue());
        EXPECT_EQ(player->volumeLevel(), volume);
        EXPECT_EQ(announced.count(), 1);
    }
}

TEST(PlayerVolume, ARefusalIsReportedOnlyWhilePlayingAndThenKeepsTheOldValue)
{
    const auto player = Player::create(soundlessInstance());
    // Without playback the engine's refusal does not surface: the value is accepted and kept by
    // the Player.
    ASSERT_TRUE(player->setVolume(Volume(0.75)));
    EXPECT_FLOAT_EQ(player->volume(), 0.75f);

    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    QSignalSpy announced(player.get(), &Player::volumeChanged);
    const auto refused = player->setVolume(Volume(0.5));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), VLCError::operationFailed("Set audio volume to 0.5"));
    EXPECT_EQ(refused.error().description(), "Set audio volume to 0.5 failed");
    EXPECT_FLOAT_EQ(player->volume(), 0.75f);
    // A refused set gives two signals where a successful one gives one, yet the value read
    // afterwards is the old 0.75.
    EXPECT_EQ(announced.count(), 2);

    player->stop();
    // Stopping is not immediate. Until the state has changed, a volume could still be refused as
    // during playback.
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::stopped; }));
    ASSERT_TRUE(player->setVolume(Volume(0.25)));
    EXPECT_FLOAT_EQ(player->volume(), 0.25f);
}

TEST(PlayerVolume, VolumeAndMuteSetWhileStoppedReachTheNextPlayback)
{
    struct Case {
        const char* name;
        std::function<void(Player&)> change;
        std::function<bool(libvlc_media_player_t*)> reached;
    };
    // An ASSERT inside these lambdas leaves the lambda alone, so after a failed set the test would
    // go on to the second playback.
    const Case cases[] = {
        {"volume", [](Player& player) { ASSERT_TRUE(player.setVolume(Volume(0.3))); },
         [](libvlc_media_player_t* engine) { return libvlc_audio_get_volume(engine) == 30; }},
        {"mute", [](Player& player) { player.setMuted(true); }, [](libvlc_media_player_t* engine) { return libvlc_audio_get_mute(engine) == 1; }},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        const auto player = Player::create(nullDeviceInstance());
        // A first playback comes before the change, so that the value has to survive from one
        // stopped playback into the next and is not merely a starting value.
        ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
        ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
        player->stop();
        ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::stopped; }));
        change.change(*player);

        ASSERT_TRUE(player->play());
        // The time must have moved as well, which shows that the new input is really running
        // before the engine is asked.
        ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->currentTime() > Duration(); }));
        EXPECT_TRUE(change.reached(player->pointer()));
    }
}

TEST(PlayerVolume, MuteReachesTheEngine)
{
    const auto player = Player::create(nullDeviceInstance());
    // A new Player is expected to be audible, so muting comes first and both rounds are real
    // changes with one signal each.
    for (const bool muted : {true, false}) {
        QSignalSpy announced(player.get(), &Player::isMutedChanged);
        player->setMuted(muted);
        EXPECT_EQ(player->isMuted(), muted);
        // The engine answers with a number, and -1 stands for an unknown state, so the comparison
        // is with 0 or 1 and not with true or false.
        EXPECT_EQ(libvlc_audio_get_mute(player->pointer()), muted ? 1 : 0);
        EXPECT_EQ(announced.count(), 1);
    }
}

TEST_F(PlayerTest, RateReadsTheEnginesRateUnclampedAndAsAPlaybackRate)
{
    struct Case {
        float rate;
        PlaybackRate playbackRate;
    };
    // The plain rate passes through as given, even 8 or -1, while the PlaybackRate view is held
    // between 0.25 and 4.
    const Case cases[] = {{8.0f, PlaybackRate(4.0)}, {0.1f, PlaybackRate(0.25)}, {1.5f, PlaybackRate(1.5)}, {-1.0f, PlaybackRate(0.25)}};
    for (const auto& [rate, playbackRate] : cases) {
        SCOPED_TRACE(rate);
        QSignalSpy announced(player.get(), &Player::rateChanged);
        ASSERT_TRUE(player->setRate(rate));
        EXPECT_FLOAT_EQ(libvlc_media_player_get_rate(player->pointer()), rate);
        EXPECT_FLOAT_EQ(player->rate(), rate);
        EXPECT_EQ(player->playbackRate(), playbackRate);
        EXPECT_EQ(announced.count(), 1);
    }
    // Given as a PlaybackRate, the limit applies before the engine is told, so 8 arrives as 4,
    // unlike the plain 8 above.
    ASSERT_TRUE(player->setRate(PlaybackRate(8.0)));
    EXPECT_FLOAT_EQ(player->rate(), 4.0f);
}

namespace {

// The two delays, each with its operations, its signal and the engine's getter.
struct Delay {
    // Serves as the trace label and also as the start of the out-of-range message, so it has to
    // match the wording the Player uses.
    const char* name;
    // Pointers to members let one loop run the same checks on both delays; they are called as
    // ((*player).*delay.set)(value).
    std::expected<void, VLCError> (Player::*set)(Duration);
    Duration (Player::*get)() const;
    void (Player::*changed)();
    std::int64_t (*engineMicroseconds)(libvlc_media_player_t*);
    const char* refusal;
};

const Delay delays[] = {
    {"audioDelay", &Player::setAudioDelay, &Player::audioDelay, &Player::audioDelayChanged, &libvlc_audio_get_delay, "Set audio delay"},
    {"subtitleDelay", &Player::setSubtitleDelay, &Player::subtitleDelay, &Player::subtitleDelayChanged, &libvlc_video_get_spu_delay,
     "Set subtitle delay"},
};

} // namespace

TEST_F(PausedInputTest, DelaysReachTheRunningInputInMicroseconds)
{
    for (const Delay& delay : delays) {
        SCOPED_TRACE(delay.name);
        // 1500 ms must arrive as 1500000 and -250 ms as -250000. The 7 microseconds would vanish
        // if anything rounded to milliseconds, and the zero at the end clears the delay again.
        for (const Duration value : {Duration(1500ms), Duration(-250ms), Duration(std::chrono::microseconds(7)), Duration()}) {
            QSignalSpy announced(player.get(), delay.changed);
            ASSERT_TRUE(((*player).*delay.set)(value));
            // The input takes the delays over on its own thread, and reports each as it does: one set
            // before may for a moment come back after this one.
            const std::int64_t microseconds = value.microsecondsReportingOverflow().value;
            EXPECT_TRUE(waitUntil([&] { return delay.engineMicroseconds(player->pointer()) == microseconds && ((*player).*delay.get)() == value; }));
            // The input reports the delay back as well, but that echo of an equal value must not
            // cause a second signal.
            EXPECT_EQ(announced.count(), 1);
        }
    }
}

TEST_F(PausedInputTest, ADelayBeyondTheMicrosecondRangeIsRefusedBeforeTheEngineHearsOfIt)
{
    for (const Delay& delay : delays) {
        SCOPED_TRACE(delay.name);
        // A value other than zero is set first, so that a refusal which wrongly reset the delay
        // would show. The wait lets the input's own report arrive before signals are counted.
        ASSERT_TRUE(((*player).*delay.set)(Duration(2s)));
        ASSERT_TRUE(waitUntil([&] { return ((*player).*delay.get)() == Duration(2s); }));
        // Both ends of the range overflow when multiplied by a million, one upwards and one
        // downwards. No signal may follow, because the value has not changed.
        for (const std::int64_t seconds : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
            QSignalSpy announced(player.get(), delay.changed);
            const auto refused = ((*player).*delay.set)(Duration::fromComponents(seconds, 0));
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error(), VLCError::invalidInput(std::string(delay.name) + " is outside the supported microsecond range"));
            EXPECT_EQ(((*player).*delay.get)(), Duration(2s));
            EXPECT_EQ(announced.count(), 0);
        }
    }
}

TEST_F(PlayerTest, ADelayWithoutARunningInputIsRefusedByTheEngine)
{
    for (const Delay& delay : delays) {
        SCOPED_TRACE(delay.name);
        // The value itself is in range, so the error is a failed operation and not an invalid
        // input. Unlike a volume, a delay is not kept for later: it still reads zero.
        const auto refused = ((*player).*delay.set)(Duration(1500ms));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), VLCError::operationFailed(delay.refusal));
        EXPECT_EQ(((*player).*delay.get)(), Duration());
    }
}

TEST_F(PlayerTest, SubtitleTextScaleIsKeptByTheEngineInWholePercents)
{
    struct Case {
        SubtitleScale scale;
        float engineScale;
    };
    // 1.234 is stored as 123 percent and reads 1.23. 0.01 and 9 are outside the range and end at
    // its limits, 0.1 and 5.
    const Case cases[] = {{SubtitleScale::doubled, 2.0f}, {SubtitleScale::half, 0.5f}, {SubtitleScale(1.234), 1.23f},
                          {SubtitleScale(0.01), 0.1f}, {SubtitleScale(9.0), 5.0f}, {SubtitleScale::normal, 1.0f}};
    for (const auto& [scale, engineScale] : cases) {
        SCOPED_TRACE(scale.rawValue());
        QSignalSpy announced(player.get(), &Player::subtitleTextScaleChanged);
        player->setSubtitleTextScale(scale);
        EXPECT_FLOAT_EQ(shim_video_get_spu_text_scale(player->pointer()), engineScale);
        EXPECT_FLOAT_EQ(player->subtitleTextScale(), engineScale);
        // The expected value is built from the engine's number and not from the one set, because
        // the Player reads the scale back after rounding.
        EXPECT_EQ(player->subtitleScale(), SubtitleScale(engineScale));
        EXPECT_EQ(announced.count(), 1);
    }
    // A scale the engine was given elsewhere reads unclamped; its clamped view stays in range.
    shim_video_set_spu_text_scale(player->pointer(), 7.0f);
    EXPECT_FLOAT_EQ(player->subtitleTextScale(), 7.0f);
    EXPECT_EQ(player->subtitleScale(), SubtitleScale(5.0));
}

namespace {

QString cueTime(int milliseconds)
{
    // Fills in seconds and milliseconds with leading zeros: 2700 gives 00:00:02,700. Minutes are
    // fixed at zero, so the argument must be from 0 up to 59999.
    return QStringLiteral("00:00:%1,%2").arg(milliseconds / 1000, 2, 10, QLatin1Char('0')).arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

// Plays the plain-coloured fixture video with a subtitle of ten cues of "Hello", one after the
// other, into a view that counts the pixels of the text.
class SubtitledPlayback {
    // Declared before the player, so it is destroyed after it: the subtitle file stays on disk as
    // long as this object holds the Player.
    QTemporaryDir m_folder;

public:
    // The player and the view already exist here, since their default initialisers run before this
    // body.
    SubtitledPlayback()
    {
        QFile cues(m_folder.filePath("cues.srt"));
        EXPECT_TRUE(cues.open(QIODevice::WriteOnly));
        // Each cue lasts 300 ms and begins where the last one ended: the first covers 0 to 300 ms,
        // the tenth 2700 to 3000 ms. Text is thus due throughout the first three seconds.
        for (int cue = 0; cue < 10; ++cue)
            cues.write(QStringLiteral("%1\n%2 --> %3\nHello\n\n").arg(cue + 1).arg(cueTime(cue * 300), cueTime(cue * 300 + 300)).toUtf8());
        // Closing writes out what is still buffered, so the engine finds the complete file when it
        // opens it.
        cues.close();
        player->setDrawable(view->drawable());
    }

    // Starts playback and waits until five pictures have shown text; their median text pixels.
    int start()
    {
        const auto media = fixtureMedia("colours.mkv");
        EXPECT_TRUE(media->addSlave(QUrl::fromLocalFile(m_folder.filePath("cues.srt")), MediaSlaveType::subtitle, 4));
        EXPECT_TRUE(player->play(media));
        EXPECT_TRUE(waitUntil([&] { return view->textPictures().first >= 5; }));
        return view->textPictures().second;
    }

    const std::shared_ptr<Player> player = Player::create(headlessInstance());
    const std::shared_ptr<TextPixelView> view = std::make_shared<TextPixelView>();
};

} // namespace

TEST(PlayerSubtitleTextScale, SizesTheSubtitleTextOfTheNextPlayback)
{
    // Every scale gets its own Player and view, and is set before playback starts, so the pictures
    // of one size cannot mix with those of another.
    const auto textPixels = [](SubtitleScale scale) {
        SubtitledPlayback playback;
        playback.player->setSubtitleTextScale(scale);
        return playback.start();
    };
    const int normal = textPixels(SubtitleScale::normal);
    const int doubled = textPixels(SubtitleScale::doubled);
    const int half = textPixels(SubtitleScale::half);
    // Text twice as tall covers about four times the pixels.
    EXPECT_GT(doubled, 2 * normal);
    // Asking for a factor of two where about four is expected leaves room for outlines and
    // rounding: if normal covers 400 pixels, half should cover about 100 and must stay under 200.
    EXPECT_GT(normal, 2 * half);
}

TEST(PlayerSubtitleTextScale, SizesTheNextSubtitleShownWhilePlaying)
{
    SubtitledPlayback playback;
    const int normal = playback.start();
    playback.player->setSubtitleTextScale(SubtitleScale::doubled);
    // Looks at the newest picture, not the median, which would still be held down by the
    // normal-sized pictures counted earlier. With a new cue every 300 ms the larger text soon
    // appears.
    EXPECT_TRUE(waitUntil([&] { return playback.view->textPixels() > 2 * normal; }));
}

TEST_F(PlayerTest, EveryRoleReachesTheEngineByItsNumber)
{
    // Each number differs from the one before, so every round is a real change and must announce
    // itself once. Reading the role back also proves that the mapping works in both directions.
    for (int number = 9; number >= 0; --number) {
        const PlayerRole role = playerRoleFromLibVLCValue(number);
        SCOPED_TRACE(number);
        QSignalSpy announced(player.get(), &Player::roleChanged);
        player->setRole(role);
        EXPECT_EQ(libvlc_media_player_get_role(player->pointer()), number);
        EXPECT_EQ(player->role(), role);
        EXPECT_EQ(announced.count(), 1);
    }
}

TEST_F(PlayerTest, AnAspectRatioReachesTheEngineWhichFitsThePictureInsideTheView)
{
    struct Case {
        AspectRatio ratio;
        const char* engineRatio;
    };
    // Fill and the default both leave the engine without a ratio, so the Player itself has to
    // remember which of them was chosen.
    const Case cases[] = {{AspectRatio::ratio(16, 9), "16:9"}, {AspectRatio::fill(), nullptr}, {AspectRatio::ratio(4, 3), "4:3"},
                          {AspectRatio::defaultRatio(), nullptr}};
    for (const auto& [ratio, engineRatio] : cases) {
        SCOPED_TRACE(description(ratio).toStdString());
        // Set to something other than 0 in advance, so that the check below proves that setting a
        // ratio resets the scale. In the engine 0 means fitting the picture to the view.
        libvlc_video_set_scale(player->pointer(), 2.0f);
        QSignalSpy announced(player.get(), &Player::aspectRatioChanged);
        player->setAspectRatio(ratio);
        // The engine hands over a string that the caller must free, or null when no ratio is set.
        // The comparison goes through optionals because a std::string cannot be built from null.
        char* applied = libvlc_video_get_aspect_ratio(player->pointer());
        EXPECT_EQ(applied ? std::optional<std::string>(applied) : std::nullopt,
                  engineRatio ? std::optional<std::string>(engineRatio) : std::nullopt);
        libvlc_free(applied);
        EXPECT_FLOAT_EQ(libvlc_video_get_scale(player->pointer()), 0.0f);
        EXPECT_EQ(player->aspectRatio(), ratio);
        EXPECT_EQ(announced.count(), 1);
    }
}

TEST_F(PlayerTest, AnEqualAspectRatioIsAppliedAgainWithoutAnnouncement)
{
    player->setAspectRatio(AspectRatio::ratio(16, 9));
    // Changes the engine directly, so the Player still believes in 16:9. Setting 16:9 again must
    // not be skipped as unchanged, or 5:4 would stay in force.
    libvlc_video_set_aspect_ratio(player->pointer(), "5:4");
    libvlc_video_set_scale(player->pointer(), 2.0f);
    QSignalSpy announced(player.get(), &Player::aspectRatioChanged);

    player->setAspectRatio(AspectRatio::ratio(16, 9));

    char* applied = libvlc_video_get_aspect_ratio(player->pointer());
    EXPECT_STREQ(applied, "16:9");
    libvlc_free(applied);
    EXPECT_FLOAT_EQ(libvlc_video_get_scale(player->pointer()), 0.0f);
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(PlayerTest, StatisticsAreThoseOfTheCurrentMedia)
{
    EXPECT_FALSE(player->statistics());
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    // The figures may be absent or still zero just after the start, so the optional is tested
    // before it is read, and both are retried.
    EXPECT_TRUE(waitUntil([&] { return player->statistics() && player->statistics()->readBytes > 0; }));
}

TEST_F(PlayerTest, TheBoundEqualizerReachesTheEngineWithEveryChange)
{
    const auto equalizer = std::make_shared<Equalizer>();
    QSignalSpy announced(player.get(), &Player::equalizerChanged);
    player->setEqualizer(equalizer);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(player->equalizer(), equalizer);
    EXPECT_TRUE(hasEngineEqualizer(player->pointer()));

    ASSERT_TRUE(equalizer->setAmplification(6.5f, 3));
    // Stops the test if the list is shorter than expected, since the next line indexes into it
    // without a check.
    ASSERT_EQ(engineBands(player->pointer()).size(), std::size_t(Equalizer::bandCount()));
    EXPECT_FLOAT_EQ(engineBands(player->pointer())[3], 6.5f);
    equalizer->setPreamp(-4.0f);
    EXPECT_FLOAT_EQ(nativePlayerFloat(player->pointer(), "equalizer-preamp"), -4.0f);

    // The same equaliser again is announced and applied again.
    player->setEqualizer(equalizer);
    EXPECT_EQ(announced.count(), 2);
    // A second change shows that binding the same equaliser again has not cut its link to the
    // Player.
    ASSERT_TRUE(equalizer->setAmplification(-3.0f, 3));
    EXPECT_FLOAT_EQ(engineBands(player->pointer())[3], -3.0f);

    player->setEqualizer(nullptr);
    EXPECT_EQ(announced.count(), 3);
    EXPECT_FALSE(hasEngineEqualizer(player->pointer()));
    ASSERT_TRUE(equalizer->setAmplification(9.0f, 3));
    // Unbinding removes the filter but leaves the last band text in place. Reading -3 and not 9
    // therefore proves that the change no longer arrives.
    EXPECT_FLOAT_EQ(engineBands(player->pointer())[3], -3.0f);
    EXPECT_FALSE(hasEngineEqualizer(player->pointer()));
}

TEST_F(PlayerTest, AReplacedEqualizerNoLongerReachesTheEngine)
{
    const auto first = std::make_shared<Equalizer>();
    const auto second = std::make_shared<Equalizer>();
    player->setEqualizer(first);
    player->setEqualizer(second);

    ASSERT_TRUE(first->setAmplification(8.0f, 0));
    // Still 0, the second equaliser's flat value: the first one's 8 must not get through after it
    // has been replaced.
    EXPECT_FLOAT_EQ(engineBands(player->pointer())[0], 0.0f);
    ASSERT_TRUE(second->setAmplification(-8.0f, 0));
    EXPECT_FLOAT_EQ(engineBands(player->pointer())[0], -8.0f);
}

TEST_F(PlayerTest, AnEqualizerFollowsThePlayerThatBoundItLastEvenAfterAnEarlierOneLetsGo)
{
    const auto other = Player::create(headlessInstance());
    const auto equalizer = std::make_shared<Equalizer>();
    player->setEqualizer(equalizer);
    other->setEqualizer(equalizer);

    // This Player lets go of an equaliser that the other one has bound since. It must drop its own
    // filter without breaking the newer link, which the change to the tenth band then tests.
    player->setEqualizer(nullptr);
    ASSERT_TRUE(equalizer->setAmplification(5.0f, 9));
    EXPECT_FLOAT_EQ(engineBands(other->pointer())[9], 5.0f);
    EXPECT_FALSE(hasEngineEqualizer(player->pointer()));
}

TEST_F(PlayerTest, LoadingAMediaAnnouncesEverySettingReadFromTheEngine)
{
    // None of these settings is changed in this test, so the signals can come from nothing but the
    // loading.
    const std::vector<void (Player::*)()> announcements{&Player::rateChanged, &Player::audioDelayChanged, &Player::subtitleDelayChanged,
                                                 &Player::subtitleTextScaleChanged, &Player::roleChanged};
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers. The spies must
    // be in place before load(), or signals sent during the call would be missed.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto announcement : announcements)
        spies.push_back(std::make_unique<QSignalSpy>(player.get(), announcement));
    player->load(fixtureMedia("tone.wav"));
    for (std::size_t index = 0; index < spies.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(waitUntil([&] { return spies[index]->count() > 0; }));
    }
}
