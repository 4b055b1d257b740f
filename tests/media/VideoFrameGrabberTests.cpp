#include "platform/media/VideoFrameGrabber.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>

namespace {

using zivo::test::mediaFile;

using namespace std::chrono_literals;
using zivo::media::grabVideoFrame;

TEST(VideoFrameGrabber, TakesAFrameScaledToFitTheBox)
{
    // 320 x 240 clips in three containers; the MP4 as the platform player would open it, the others
    // as the engine would.
    for (const char* name : {"clip.mp4", "clip.webm", "two-languages.mkv"}) {
        const auto frame = grabVideoFrame(mediaFile(name));
        ASSERT_TRUE(frame.has_value()) << name;
        EXPECT_EQ(frame->size(), QSize(240, 180)) << name;
    }
    const auto large = grabVideoFrame(mediaFile("clip-1080p.mp4"));
    ASSERT_TRUE(large.has_value());
    EXPECT_EQ(large->size(), QSize(240, 135));
    const auto small = grabVideoFrame(mediaFile("colours.mkv"), {.maximumSize = QSize(400, 400)});
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->size(), QSize(160, 120)) << "a smaller frame is never enlarged";
}

TEST(VideoFrameGrabber, FrameIsTheKeyFrameAtOrBeforeTheTime)
{
    // Red, green and blue seconds with a single key frame at the start: the frame near 1 s is the
    // red key frame, decoded without running through the rest.
    const auto frame = grabVideoFrame(mediaFile("colours.mkv"));
    ASSERT_TRUE(frame.has_value());
    const QColor centre = frame->pixelColor(frame->width() / 2, frame->height() / 2);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
}

TEST(VideoFrameGrabber, VideoRecordedRotatedComesOutUpright)
{
    const auto frame = grabVideoFrame(mediaFile("clip-rotated.mp4"));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->size(), QSize(180, 240));
}

TEST(VideoFrameGrabber, NoFrameFromWhatIsNoVideoAndNoWaitForIt)
{
    QTemporaryDir folder;
    const struct {
        QString path;
        const char* what;
    } cases[] = {
        {mediaFile("garbage.mkv"), "random bytes"},
        {mediaFile("tone.mp3"), "audio only"},
        {mediaFile("empty.wav"), "an empty file"},
        {mediaFile("photo.jpg"), "a photo"},
        {folder.filePath("gone.mp4"), "a missing file"},
        {folder.path(), "a folder"},
    };
    for (const auto& [path, what] : cases) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(grabVideoFrame(path, {.timeout = 60s}).has_value()) << what;
        // Each ends on the pipeline's own verdict, long before the time-out.
        EXPECT_LT(timer.elapsed(), 30'000) << what;
    }
}

} // namespace
