/*
 * Drives a MediaPlayer through real media files and checks the state it reports at each stage,
 * from loading to the end of the item. A case gives the player an item, waits for the readiness
 * answer where it needs one, then plays, seeks or selects, and waits on signals or polled state,
 * since the player works asynchronously. Frames reach the fixture through a handler that shares a
 * mutex with the test's own reads. The tap case builds its own player instead, because it has to
 * see what happens when that player is destroyed.
 */
#include "platform/media/AudioProcessingTap.h"
#include "platform/media/MediaPlayer.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using zivo::media::AudioBufferList;
using zivo::media::AudioProcessingTap;
using zivo::media::AudioProcessingTapCallbacks;
using zivo::media::AudioStreamFormat;
using zivo::media::MediaCharacteristic;
using zivo::media::MediaPlayer;
using zivo::media::PlayerItem;
using zivo::media::TimeControlStatus;
using zivo::media::VideoFrameView;
using zivo::test::waitUntil;

// Names a file without needing it to exist, which lets the failure case ask for one that is
// missing.
std::shared_ptr<PlayerItem> item(const char* name)
{
    return std::make_shared<PlayerItem>(QUrl::fromLocalFile(QString::fromStdString(zivo::test::mediaPath(name).string())));
}

// Plays in real time into sinks that show and sound nothing.
class MediaPlayerTest : public testing::Test {
protected:
    MediaPlayerTest()
        : player({.audioSink = QStringLiteral("fakesink sync=true")})
    {
        // The counters are written under the mutex that the test takes to read them, so frames may
        // arrive on another thread while a case is polling.
        player.setVideoFrameHandler([this](const VideoFrameView& frame) {
            std::lock_guard lock(mutex);
            ++frames;
            frameWidth = frame.width;
            frameHeight = frame.height;
            firstPixel = frame.data[0] | frame.data[1] << 8 | frame.data[2] << 16;
        });
    }

    // Returns false both for an answer of false and for a wait that ran out; a case that must tell
    // them apart also has to look at the failedToPlay signal.
    bool ready()
    {
        std::optional<bool> result;
        player.whenReady(&player, [&](bool ok) { result = ok; });
        return waitUntil([&] { return result.has_value(); }) && *result;
    }

    // Takes the lock itself, so it must not be called with the mutex held: std::mutex is not
    // recursive.
    int frameCount()
    {
        std::lock_guard lock(mutex);
        return frames;
    }

    MediaPlayer player;
    std::mutex mutex;
    int frames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    unsigned firstPixel = 0;
};

TEST_F(MediaPlayerTest, ShowsTheFirstPictureWhenReadyAndPlaysToTheEndThenPauses)
{
    player.replaceCurrentItem(item("two-languages.mp4"));
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    // Until the item is ready its length is unknown, and that is reported as NaN rather than 0.
    EXPECT_TRUE(std::isnan(player.currentItemDuration()));
    ASSERT_TRUE(ready());
    // Nothing has called play yet, so a frame here is the still picture shown while paused.
    ASSERT_TRUE(waitUntil([&] { return frameCount() > 0; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(frameWidth, 320);
        EXPECT_EQ(frameHeight, 240);
    }
    EXPECT_NEAR(player.currentItemDuration(), 3.0, 0.05);
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused) << "ready is paused";

    // The spy is in place before playing starts, so the end cannot be signalled unseen.
    QSignalSpy ended(&player, &MediaPlayer::reachedEnd);
    player.play();
    EXPECT_EQ(player.rate(), 1.0f);
    // Just after play the status may not be playing yet; all that holds at once is that it is no
    // longer paused.
    EXPECT_NE(player.timeControlStatus(), TimeControlStatus::paused);
    ASSERT_TRUE(waitUntil([&] { return player.timeControlStatus() == TimeControlStatus::playing; }));
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    EXPECT_EQ(player.rate(), 0.0f);
    EXPECT_GT(frameCount(), 50) << "about 75 pictures in three seconds";
    EXPECT_NEAR(player.currentTime(), 3.0, 0.1);

    // At the end, play has nothing to play until a seek moves away.
    player.play();
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    player.seek(2.5);
    player.play();
    // The first run left one signal and the play at the end added none, so the count reaches 2
    // only when the last half second has played out.
    ASSERT_TRUE(waitUntil([&] { return ended.size() == 2; }));
}

TEST_F(MediaPlayerTest, SeeksLandExactlyAndAreKeptUntilTheItemIsReady)
{
    QSignalSpy jumped(&player, &MediaPlayer::timeJumped);
    player.replaceCurrentItem(item("two-languages.mp4"));
    // Asked before anything is ready: the item is made ready, then moved there, still paused.
    player.seek(1.3);
    // The target is reported at once, although the item cannot have moved there yet.
    EXPECT_DOUBLE_EQ(player.currentTime(), 1.3);
    // Drops a jump signalled by the request itself, so that the wait below ends on the one made
    // when the item gets there.
    jumped.clear();
    ASSERT_TRUE(waitUntil([&] { return !jumped.isEmpty(); }));
    EXPECT_NEAR(player.currentTime(), 1.3, 0.001) << "accurate, not the key frame before";
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);

    jumped.clear();
    // A time before the start is held at 0.
    player.seek(-4);
    ASSERT_TRUE(waitUntil([&] { return !jumped.isEmpty(); }));
    EXPECT_DOUBLE_EQ(player.currentTime(), 0.0);
    jumped.clear();
    // The position is 0 already, so the fresh timeJumped signal is what shows that NaN was handled
    // as a seek to the start.
    player.seek(std::nan(""));
    ASSERT_TRUE(waitUntil([&] { return !jumped.isEmpty(); }));
    EXPECT_DOUBLE_EQ(player.currentTime(), 0.0);
}

TEST_F(MediaPlayerTest, ListsAudioAndSubtitleChoicesAndTurnsSubtitlesOff)
{
    QSignalSpy changed(&player, &MediaPlayer::mediaSelectionChanged);
    player.replaceCurrentItem(item("two-languages.mp4"));
    EXPECT_TRUE(player.options(MediaCharacteristic::audible).isEmpty()) << "nothing is known before ready";
    ASSERT_TRUE(ready());
    const auto audio = player.options(MediaCharacteristic::audible);
    ASSERT_EQ(audio.size(), 2);
    EXPECT_EQ(audio[0].displayName, "English");
    // Only the first word is compared, so a longer display name that begins with it passes too.
    EXPECT_EQ(audio[1].displayName.section(u' ', 0, 0), "Spanish");
    EXPECT_EQ(player.selectedOption(MediaCharacteristic::audible), 0);
    const auto subtitles = player.options(MediaCharacteristic::legible);
    ASSERT_EQ(subtitles.size(), 1);
    EXPECT_EQ(player.selectedOption(MediaCharacteristic::legible), 0);

    changed.clear();
    player.select(MediaCharacteristic::legible, std::nullopt);
    EXPECT_FALSE(player.selectedOption(MediaCharacteristic::legible).has_value());
    EXPECT_FALSE(changed.isEmpty());
    player.select(MediaCharacteristic::legible, 0);
    EXPECT_EQ(player.selectedOption(MediaCharacteristic::legible), 0);
    player.select(MediaCharacteristic::audible, 1);
    EXPECT_EQ(player.selectedOption(MediaCharacteristic::audible), 1);
    // Clearing works for subtitles but not for audio: the request is ignored and track 1 stays.
    player.select(MediaCharacteristic::audible, std::nullopt);
    EXPECT_EQ(player.selectedOption(MediaCharacteristic::audible), 1) << "an audio track stays selected";

    // The choices belong to the item, so neither the earlier track 1 nor the subtitle list may
    // carry over to the new one.
    player.replaceCurrentItem(item("clip.mp4"));
    ASSERT_TRUE(ready());
    EXPECT_EQ(player.options(MediaCharacteristic::audible).size(), 1);
    EXPECT_TRUE(player.options(MediaCharacteristic::legible).isEmpty());
    EXPECT_FALSE(player.selectedOption(MediaCharacteristic::legible).has_value());
}

TEST_F(MediaPlayerTest, AFileItCannotPlayFailsOnce)
{
    QSignalSpy failed(&player, &MediaPlayer::failedToPlay);
    player.replaceCurrentItem(item("garbage.mp4"));
    EXPECT_FALSE(ready());
    EXPECT_EQ(failed.size(), 1);
    player.play();
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    player.replaceCurrentItem(item("no-such-file.mp4"));
    EXPECT_FALSE(ready());
    // One signal for each of the two items; a second one from the play call on the failed item
    // would make this 3.
    EXPECT_EQ(failed.size(), 2);
}

TEST_F(MediaPlayerTest, ReplacingTheItemAnswersPendingWaitersAndStopsEverything)
{
    player.replaceCurrentItem(item("two-languages.mp4"));
    std::optional<bool> answer;
    player.whenReady(&player, [&](bool ok) { answer = ok; });
    player.play();
    player.replaceCurrentItem(nullptr);
    // Checked without waiting: the pending callback has to be answered inside replaceCurrentItem,
    // not at some later turn of the event loop.
    EXPECT_EQ(answer, false);
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    EXPECT_EQ(player.rate(), 0.0f);
    player.play();
    player.seek(1);
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused) << "no item, nothing to play";
    EXPECT_FALSE(ready());
}

TEST_F(MediaPlayerTest, TimeObserverTicksWhilePlayingAndWhenTimeJumps)
{
    QObject observer;
    std::vector<double> times;
    player.addPeriodicTimeObserver(100ms, &observer, [&](double time) { times.push_back(time); });
    player.replaceCurrentItem(item("two-languages.mp4"));
    ASSERT_TRUE(ready());
    // Forgets the reports made while loading, so that the order check covers playback only.
    times.clear();
    player.play();
    ASSERT_TRUE(waitUntil([&] { return times.size() >= 5 && times.back() > 0.3; }));
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    player.pause();
    const std::size_t atPause = times.size();
    player.seek(2);
    ASSERT_TRUE(waitUntil([&] { return !times.empty() && std::abs(times.back() - 2) < 0.001; }));
    // The seek needs one report; the margin of three leaves room for a few extra, but not for a
    // timer that goes on ticking while paused.
    EXPECT_LE(times.size(), atPause + 3) << "paused, only the jumps report";
}

// A tap that counts what it hears.
struct CountingTap {
    // Atomic, so that the callbacks can update these while the test reads them from another
    // thread.
    std::atomic<long> frames = 0;
    std::atomic<int> prepares = 0;
    std::atomic<bool> finalized = false;
    // Not atomic itself: prepare fills it before raising the prepares count, so it is read only
    // after that count has been seen.
    AudioStreamFormat format;

    // The tap keeps a bare pointer to this object and writes to it even in finalize, so the object
    // must outlive each holder of the tap.
    std::shared_ptr<AudioProcessingTap> make()
    {
        AudioProcessingTapCallbacks callbacks;
        callbacks.clientInfo = this;
        // What init returns is the storage handed to the other callbacks, which is why they can
        // cast it back to CountingTap.
        callbacks.init = [](void* info) { return info; };
        callbacks.finalize = [](void* storage) { static_cast<CountingTap*>(storage)->finalized = true; };
        callbacks.prepare = [](void* storage, const AudioStreamFormat& format) {
            auto* tap = static_cast<CountingTap*>(storage);
            tap->format = format;
            ++tap->prepares;
        };
        callbacks.unprepare = [](void*) {};
        callbacks.process = [](void* storage, AudioBufferList&, std::size_t frameCount) {
            static_cast<CountingTap*>(storage)->frames += long(frameCount);
        };
        return AudioProcessingTap::create(callbacks);
    }
};

TEST(MediaPlayerTap, RateIsASeekThatKeepsThePitchAndTheTapHearsTheResult)
{
    // At twice the rate the tap, after the time stretcher, hears half the samples of the first track.
    CountingTap counting;
    {
        MediaPlayer player({.audioSink = QStringLiteral("fakesink sync=true")});
        auto twice = item("two-languages.mp4");
        twice->setAudioTap(counting.make());
        player.replaceCurrentItem(twice);
        // Gives up the test's share of the item, so that destroying the player at the end of the
        // block lets the tap go.
        twice.reset();
        QSignalSpy ended(&player, &MediaPlayer::reachedEnd);
        // A rate other than zero starts playback by itself; play is never called here.
        player.setRate(2);
        EXPECT_EQ(player.rate(), 2.0f);
        ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
        EXPECT_EQ(counting.prepares, 1);
        EXPECT_TRUE(counting.format.isFloat);
        EXPECT_EQ(counting.format.bitsPerChannel, 32u);
        EXPECT_FALSE(counting.format.isNonInterleaved);
        EXPECT_EQ(counting.format.sampleRate, 44100);
        // Three seconds at double rate last 1.5 s, or 66150 frames at 44100 Hz, with 4410 allowed
        // either way.
        EXPECT_NEAR(double(counting.frames), 1.5 * 44100, 0.1 * 44100);
        EXPECT_FALSE(counting.finalized);
    }
    EXPECT_TRUE(counting.finalized) << "the tap goes with the last holder";
}

TEST_F(MediaPlayerTest, DefaultRateIsWhatPlayUses)
{
    player.replaceCurrentItem(item("two-languages.mp4"));
    player.setDefaultRate(1.5f);
    // Zero and NaN are refused as default rates and leave the 1.5 set before in place.
    player.setDefaultRate(0);
    player.setDefaultRate(std::nanf(""));
    EXPECT_EQ(player.defaultRate(), 1.5f);
    player.play();
    EXPECT_EQ(player.rate(), 1.5f);
    ASSERT_TRUE(waitUntil([&] { return player.timeControlStatus() == TimeControlStatus::playing; }));
    // Rate 0 acts as a pause, and the status follows without a wait.
    player.setRate(0);
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
    EXPECT_EQ(player.rate(), 0.0f);
}

} // namespace
