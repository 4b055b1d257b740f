/*
 * Loads sample files through URLAsset and checks what it reports of each: whether the platform can
 * play it, its length, audio tracks and container, and whether it is a still image.
 */
#include "platform/media/URLAsset.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using zivo::test::mediaFile;

using zivo::media::URLAsset;

TEST(URLAsset, ThePlatformPlaysItsContainersOnly)
{
    // The extension does not decide: garbage.mp4 and photo-as-video.mp4 are turned down although
    // other MP4 files are playable.
    const struct {
        const char* name;
        bool playable;
    } cases[] = {
        {"two-languages.mp4", true}, {"clip.mp4", true},           {"clip.mov", true},    {"tone.m4a", true},
        {"tone.mp3", true},          {"tagged.mp3", true},         {"tone.aac", true},    {"tone.wav", true},
        {"two-languages.mkv", false}, {"clip.avi", false},         {"clip.webm", false},  {"tone.ogg", false},
        {"tone.flac", false},        {"garbage.mp4", false},       {"empty.wav", false},  {"photo-as-video.mp4", false},
        {"photo.jpg", false},        {"no-such-file.mp4", false},
    };
    for (const auto& [name, playable] : cases)
        EXPECT_EQ(URLAsset::load(mediaFile(name)).isPlayable(), playable) << name;
}

TEST(URLAsset, KnowsTheLengthAndTheAudioTracks)
{
    const URLAsset twoLanguages = URLAsset::load(mediaFile("two-languages.mp4"));
    ASSERT_TRUE(twoLanguages.duration().has_value());
    EXPECT_NEAR(*twoLanguages.duration(), 3.0, 0.1);
    EXPECT_EQ(twoLanguages.audioTrackCount(), 2);
    // An MP4 is reported under the QuickTime type, so code that compares containers must not
    // expect an MP4 name.
    EXPECT_EQ(twoLanguages.container().toStdString(), "video/quicktime");

    const URLAsset silent = URLAsset::load(mediaFile("clip-1080p.mp4"));
    // Having no sound does not make a video unplayable; the track count is simply 0.
    EXPECT_TRUE(silent.isPlayable());
    EXPECT_EQ(silent.audioTrackCount(), 0);

    // Behind its ID3 tag, an MP3 is the stream itself.
    EXPECT_EQ(URLAsset::load(mediaFile("tagged.mp3")).container().toStdString(), "audio/mpeg");
    EXPECT_TRUE(URLAsset::load(mediaFile("photo-as-video.mp4")).isStillImage());
    EXPECT_FALSE(URLAsset::load(mediaFile("clip.mp4")).isStillImage());
    const URLAsset missing = URLAsset::load(mediaFile("no-such-file.mp4"));
    // Loading a missing file still returns an asset that can be queried, with an empty duration
    // and no tracks.
    EXPECT_FALSE(missing.duration().has_value());
    EXPECT_EQ(missing.audioTrackCount(), 0);
}

} // namespace
