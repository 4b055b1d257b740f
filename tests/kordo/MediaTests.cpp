/*
 * Checks the media wrapper against the engine, using sample files that mediaPath locates. Most
 * tests create a Media, often through mediaAt, and compare what it reads back with what the sample
 * is known to hold. Tracks and duration are there only once parse has succeeded, and statistics
 * need playback, so the tests that look at them do that step first. Tests that save tags work in a
 * temporary folder, which leaves the shared samples unchanged.
 */
#include "tests/kordo/HeadlessEngine.h"
#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Media/MediaSlave.h"
#include "Kordo/Media/MediaStatistics.h"
#include "Kordo/Media/Metadata.h"
#include "Kordo/Media/MetadataKey.h"
#include "tests/support/TestSupport.h"
#include "Kordo/Media/Track.h"
#include "Kordo/Base/VLCInstance.h"

#include "engine-shim/shim_media.h"
#include <vlc/vlc.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kordo;
using kordo::test::headlessInstance;
using zivo::test::mediaPath;

namespace {

// A failed creation is recorded as a test failure and comes back as null, so callers assert on the
// pointer before using it. EXPECT is needed here because the ASSERT macros only work in functions
// that return void.
std::shared_ptr<Media> mediaAt(const std::string& name)
{
    Media::Result media = Media::fromPath(QString::fromStdString(mediaPath(name).string()));
    EXPECT_TRUE(media.has_value());
    return media.value_or(nullptr);
}

} // namespace

TEST(MediaTypeTests, EngineValuesMapByTheTableAndAnythingElseIsUnknown)
{
    // The last two rows lie just outside the table: 6 is one past playlist and -1 is one below the
    // first entry. Both must give unknown, the same answer as the defined value 0.
    const struct {
        int engineValue;
        MediaType type;
        const char* text;
    } cases[] = {
        {0, MediaType::unknown, "unknown"}, {1, MediaType::file, "file"},   {2, MediaType::directory, "directory"},
        {3, MediaType::disc, "disc"},       {4, MediaType::stream, "stream"}, {5, MediaType::playlist, "playlist"},
        {6, MediaType::unknown, "unknown"}, {-1, MediaType::unknown, "unknown"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(mediaTypeFromEngine(testCase.engineValue), testCase.type) << testCase.engineValue;
        EXPECT_EQ(description(testCase.type), QString::fromLatin1(testCase.text));
    }
}

TEST(MediaTests, AFileURLReachesTheEngineAsItsDecodedPath)
{
    const QString path = QString::fromStdString(mediaPath("tone with spaces ñ.wav").string());
    const QUrl url = QUrl::fromLocalFile(path);
    // Guards the test itself: without an escaped space in the URL, the comparison below would say
    // nothing about decoding.
    ASSERT_TRUE(url.toString(QUrl::FullyEncoded).contains(QStringLiteral("%20")));

    const auto fromURL = Media::fromURL(url);
    const auto fromPath = Media::fromPath(path);
    ASSERT_TRUE(fromURL && fromPath);
    // A path still holding the text %20 would name a different file, so its MRL would not match
    // the one made from the plain path.
    EXPECT_EQ((*fromURL)->mrl(), (*fromPath)->mrl());
    EXPECT_EQ((*fromURL)->mediaType(), MediaType::file);
}

TEST(MediaTests, ANonFileURLGoesToTheEngineUnchanged)
{
    // Creating a media does not open it, so neither a network nor a known scheme is needed. The
    // first location has an escape and a query, which would come back altered if it were decoded
    // the way file URLs are.
    for (const char* location : {"http://example.invalid/a%20b.mp3?x=1", "nosuchscheme://host/stream"}) {
        const auto media = Media::fromURL(QUrl(QString::fromLatin1(location)));
        ASSERT_TRUE(media) << location;
        EXPECT_EQ((*media)->mrl(), QString::fromLatin1(location));
    }
}

TEST(MediaTests, AFileDescriptorMustFitInThirtyTwoBits)
{
    // 2147483648 is two to the power 31, one more than the largest signed 32-bit value, so it is
    // the smallest descriptor that has to be refused.
    const auto tooLarge = Media::fromFileDescriptor(2147483648);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error(), VLCError::invalidInput("fileDescriptor must fit in Int32"));

    // The engine takes any descriptor here; should it refuse, the source names the descriptor.
    const auto negative = Media::fromFileDescriptor(-1);
    if (!negative) {
        EXPECT_EQ(negative.error(), VLCError::mediaCreationFailed("fd:-1"));
    }
}

TEST(MediaTests, MediaFromOneSourceAreIndependentEngineObjects)
{
    std::shared_ptr<Media> first = mediaAt("tone.wav");
    const std::shared_ptr<Media> second = mediaAt("tone.wav");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->pointer(), second->pointer());
    EXPECT_NE(&first->thumbnailCoordinator(), &second->thumbnailCoordinator());
    // Dropping the first media must leave the second usable, which would fail if both wrappers
    // stood on one engine object with a single reference.
    first.reset();
    EXPECT_TRUE(second->mrl());
}

TEST(MediaTests, AdoptingKeepsTheCallersReferenceWithoutAddingOne)
{
    const std::shared_ptr<Media> original = mediaAt("tone.wav");
    ASSERT_TRUE(original);
    // Adopting takes over a reference that the caller already holds, so one is taken for it here.
    // Without this, the end of the adopted wrapper would give back the reference that the original
    // still relies on.
    shim_media_retain(original->pointer());
    {
        const std::shared_ptr<Media> adopted = Media::adopting(original->pointer());
        EXPECT_EQ(adopted->pointer(), original->pointer());
        // A fresh, idle gate of its own, even though the engine media is shared.
        EXPECT_FALSE(adopted->thumbnailCoordinator().isBusy());
        EXPECT_EQ(adopted->thumbnailCoordinator().waiterCount(), 0u);
        // Holding the original's gate while looking at the adopted one shows that the busy state
        // belongs to the wrapper, not to the engine media they share.
        ASSERT_TRUE(original->thumbnailCoordinator().acquire());
        EXPECT_FALSE(adopted->thumbnailCoordinator().isBusy());
        original->thumbnailCoordinator().release();
    }
    // The adopted wrapper gave back exactly the reference it was handed.
    EXPECT_EQ(original->mrl(), mediaAt("tone.wav")->mrl());
}

TEST(MediaTests, AnUnexaminedMediaKnowsNoDurationTracksOrStatistics)
{
    const std::shared_ptr<Media> media = mediaAt("two-languages.mkv");
    ASSERT_TRUE(media);
    // Missing knowledge is reported as nullopt or an empty list, never as zeros that could pass
    // for real values.
    EXPECT_EQ(media->duration(), std::nullopt);
    EXPECT_TRUE(media->tracks().empty());
    EXPECT_EQ(media->statistics(), std::nullopt);
}

TEST(MediaTests, TracksListAudioThenVideoThenSubtitles)
{
    const std::shared_ptr<Media> media = mediaAt("two-languages.mkv");
    ASSERT_TRUE(media);
    ASSERT_TRUE(media->parse(Duration(std::chrono::seconds(10)), *headlessInstance()));

    const std::vector<Track> tracks = media->tracks();
    // This has to be an ASSERT, since the lines below index entries 0 to 3 and would read past the
    // end of a shorter list.
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0].type, TrackType::audio);
    EXPECT_EQ(tracks[0].language, QStringLiteral("eng"));
    EXPECT_EQ(tracks[1].type, TrackType::audio);
    EXPECT_EQ(tracks[1].language, QStringLiteral("fra"));
    EXPECT_EQ(tracks[2].type, TrackType::video);
    EXPECT_EQ(tracks[2].width, 320);
    EXPECT_EQ(tracks[3].type, TrackType::subtitle);
    // The length is compared to the exact millisecond, so replacing the sample means updating this
    // number along with the track list above.
    EXPECT_EQ(media->duration(), Duration(std::chrono::milliseconds(3003)));
}

TEST(MediaTests, SlavesAreEqualAndHashAlikeOverAllThreeFields)
{
    const MediaSlave slave{QStringLiteral("file:///a.srt"), MediaSlaveType::subtitle, 1};
    EXPECT_EQ(std::hash<MediaSlave>{}(slave), std::hash<MediaSlave>{}(MediaSlave{slave}));
    // Each of these differs from the slave in exactly one field, so an equality or hash that left
    // out that field would fail on its row.
    for (const MediaSlave& other : {MediaSlave{QStringLiteral("file:///b.srt"), MediaSlaveType::subtitle, 1},
                                    MediaSlave{QStringLiteral("file:///a.srt"), MediaSlaveType::audio, 1},
                                    MediaSlave{QStringLiteral("file:///a.srt"), MediaSlaveType::subtitle, 2}}) {
        EXPECT_NE(slave, other);
        EXPECT_NE(std::hash<MediaSlave>{}(slave), std::hash<MediaSlave>{}(other));
    }
}

TEST(MediaTests, SlavesAreAddedListedAndCleared)
{
    const std::shared_ptr<Media> media = mediaAt("clip.avi");
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->slaves().empty());

    const QUrl subtitle = QUrl::fromLocalFile(QString::fromStdString(mediaPath("subtitle.srt").string()));
    const QUrl audio = QUrl::fromLocalFile(QString::fromStdString(mediaPath("tone.ogg").string()));
    ASSERT_TRUE(media->addSlave(subtitle, MediaSlaveType::subtitle, 0));
    // 4294967295 is the largest unsigned 32-bit value, so it is still accepted here even though
    // the engine then lowers it.
    ASSERT_TRUE(media->addSlave(audio, MediaSlaveType::audio, 4294967295));

    const std::vector<MediaSlave> slaves = media->slaves();
    ASSERT_EQ(slaves.size(), 2u);
    EXPECT_EQ(slaves[0], (MediaSlave{subtitle.toString(QUrl::FullyEncoded), MediaSlaveType::subtitle, 0}));
    // The engine keeps priorities from 0 to 4 and reads anything higher back as 4.
    EXPECT_EQ(slaves[1], (MediaSlave{audio.toString(QUrl::FullyEncoded), MediaSlaveType::audio, 4}));

    media->clearSlaves();
    EXPECT_TRUE(media->slaves().empty());
}

TEST(MediaTests, ASlavePriorityOutsideThirtyTwoUnsignedBitsIsRefusedBeforeTheEngine)
{
    const std::shared_ptr<Media> media = mediaAt("clip.avi");
    ASSERT_TRUE(media);
    const QUrl subtitle = QUrl::fromLocalFile(QString::fromStdString(mediaPath("subtitle.srt").string()));
    // The two values sit one step outside either end of the range. Cut down to 32 unsigned bits
    // they would turn into 4294967295 and 0, both acceptable priorities, so the check has to look
    // at the 64-bit value.
    for (const std::int64_t priority : {std::int64_t{-1}, std::int64_t{4294967296}}) {
        const auto added = media->addSlave(subtitle, MediaSlaveType::subtitle, priority);
        ASSERT_FALSE(added);
        ASSERT_TRUE(added.error().asInvalidInput());
        EXPECT_TRUE(added.error().asInvalidInput()->starts_with("priority must be in 0..."));
    }
    EXPECT_TRUE(media->slaves().empty());
}

TEST(MediaTests, SavingTagsOfAFileThatIsGoneFails)
{
    QTemporaryDir folder;
    // Creation succeeds for a path that does not exist, so the failure can only show up when the
    // tags are saved.
    const auto media = Media::fromPath(folder.filePath(QStringLiteral("missing.mp3")));
    ASSERT_TRUE(media);
    (*media)->setMetadata(MetadataKey::title, QStringLiteral("Renamed"));
    const auto saved = (*media)->saveMetadata(*headlessInstance());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), VLCError::operationFailed("Save metadata"));
}

TEST(MediaTests, APlayedMediaReportsItsCounters)
{
    const std::shared_ptr<Media> media = mediaAt("tone.wav");
    ASSERT_TRUE(media);
    libvlc_media_player_t* player = libvlc_media_player_new(headlessInstance()->pointer());
    ASSERT_NE(player, nullptr);
    libvlc_media_player_set_media(player, media->pointer());
    ASSERT_EQ(libvlc_media_player_play(player), 0);
    // The counters grow while the engine decodes in the background, so they are polled until both
    // bytes read and audio decoded have moved.
    const bool counted = zivo::test::waitUntil([&] {
        const std::optional<MediaStatistics> statistics = media->statistics();
        return statistics && statistics->decodedAudio > 0 && statistics->readBytes > 0;
    });
    // The player is stopped and released before the result is asserted, because a failing ASSERT
    // leaves the function at once and would leave the player running.
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    ASSERT_TRUE(counted);
    const MediaStatistics statistics = *media->statistics();
    EXPECT_EQ(statistics.latePictures, 0u);
    EXPECT_EQ(statistics.decodedVideo, 0u);
}

TEST(MediaTests, ChangedTagsAreSavedIntoTheFile)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copy.mp3"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(mediaPath("tagged.mp3").string()), copy));

    const auto media = Media::fromPath(copy);
    ASSERT_TRUE(media);
    // Parsing comes before the edit, and the artist check at the end shows that saving a changed
    // title keeps the other tag.
    ASSERT_TRUE((*media)->parse(Duration(std::chrono::seconds(10)), *headlessInstance()));
    (*media)->setMetadata(MetadataKey::title, QStringLiteral("Renamed ñ"));
    ASSERT_TRUE((*media)->saveMetadata(*headlessInstance()));

    // A second Media on the same path makes the values come from the file and not from what the
    // first one still holds in memory.
    const auto reread = Media::fromPath(copy);
    ASSERT_TRUE(reread);
    const auto metadata = (*reread)->parse(Duration(std::chrono::seconds(10)), *headlessInstance());
    // The streamed message is evaluated only when the assertion fails, so error() is not called on
    // a successful result.
    ASSERT_TRUE(metadata) << metadata.error().description();
    EXPECT_EQ(metadata->title, QStringLiteral("Renamed ñ"));
    EXPECT_EQ(metadata->artist, QStringLiteral("Zivo Test"));
}
