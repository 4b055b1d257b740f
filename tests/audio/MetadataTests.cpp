// Title, artist and cover from the current track's tags, applied only while that track is current.
#include "tests/audio/AudioPlayerTest.h"

#include "ZIVOPlayer/Audio/ArtworkImageProvider.h"
#include "platform/now-playing/NowPlayingCenter.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace zivo::test {
namespace {

// Plays tagged files and follows title, artist and cover into the engine's properties, the image
// provider and the now-playing info. The tests pause straight after play() and then poll, because
// the tags arrive some time after the call returns. A result that arrives when another track has
// become current must change nothing.
class Metadata : public AudioPlayerTest {};

TEST_F(Metadata, TagsAndTheCoverOfEveryFormatReachThePlayerAndTheDisplay)
{
    for (const char* name : {"cover.mp3", "cover.flac", "cover.ogg", "cover.opus"}) {
        SCOPED_TRACE(name);
        const MediaItem track = item(name);
        engine().play({track}, track.id);
        engine().pause();
        // The cover is the only thing waited for. Title and artist are checked right after it, so
        // they have to be in place by the time the cover is.
        ASSERT_TRUE(waitUntil([&] { return !engine().artwork().isNull(); }));
        EXPECT_EQ(engine().metadataTitle(), QStringLiteral("Cover Tone"));
        EXPECT_EQ(engine().displayTitle(), QStringLiteral("Cover Tone"));
        EXPECT_EQ(engine().artist(), QStringLiteral("Zivo Test"));
        EXPECT_EQ(engine().artwork().size(), QSize(32, 24));
        EXPECT_FALSE(engine().artworkSource().isEmpty());
        const auto info = engine().nowPlaying().nowPlayingInfo();
        ASSERT_TRUE(info && info->artworkURL);
        EXPECT_EQ(info->title, QStringLiteral("Cover Tone"));
        EXPECT_EQ(info->artist, QStringLiteral("Zivo Test"));
        EXPECT_TRUE(QFileInfo::exists(info->artworkURL->toLocalFile())) << "the display reads the cover from a file";
    }
}

TEST_F(Metadata, QmlGetsTheArtworkOfTheMomentFromTheImageProvider)
{
    ArtworkImageProvider provider(engine());
    QSize size;
    EXPECT_TRUE(provider.requestImage(QStringLiteral("0"), &size, {}).isNull());
    const MediaItem track = item("cover.flac");
    engine().play({track}, track.id);
    engine().pause();
    ASSERT_TRUE(waitUntil([&] { return !engine().artwork().isNull(); }));
    // The path of an image URL begins with a slash. Dropping it leaves the bare id, which is the
    // form QML hands to requestImage().
    const QString id = engine().artworkSource().path().mid(1);
    EXPECT_EQ(engine().artworkSource().scheme(), QStringLiteral("image"));
    EXPECT_EQ(engine().artworkSource().host(), QLatin1String(AudioPlayerEngine::artworkProviderID));
    EXPECT_EQ(provider.requestImage(id, &size, {}).size(), QSize(32, 24));
    EXPECT_EQ(size, QSize(32, 24));
    // The requested size is a box to fit into, not the result: 32 x 24 halved is 16 x 12, which
    // keeps the proportions.
    EXPECT_EQ(provider.requestImage(id, &size, QSize(16, 16)).size(), QSize(16, 12));
}

TEST_F(Metadata, WhatATrackDoesNotTagStaysEmpty)
{
    // Each row gives the title expected from the tags and the title shown. Only tone.wav has no
    // title tag, so its metadata title stays empty and the name without its extension is shown.
    const struct {
        const char* name;
        QString title;
        QString shown;
    } cases[] = {
        {"tone.wav", {}, QStringLiteral("tone")},
        {"bad-cover.ogg", QStringLiteral("Bad Cover"), QStringLiteral("Bad Cover")},
        {"tagged.mp3", QStringLiteral("Tagged Tone"), QStringLiteral("Tagged Tone")},
    };
    for (const auto& [name, title, shown] : cases) {
        SCOPED_TRACE(name);
        const MediaItem track = item(name);
        engine().play({track}, track.id);
        engine().pause();
        ASSERT_TRUE(waitUntilLoaded());
        // A finished load does not mean that the tags are in, so the shown title is polled before
        // the other values are read.
        ASSERT_TRUE(waitUntil([&] { return engine().displayTitle() == shown; }));
        EXPECT_EQ(engine().metadataTitle(), title);
        EXPECT_TRUE(engine().artwork().isNull()) << "a cover that is no picture is none";
        EXPECT_TRUE(engine().artworkSource().isEmpty());
        EXPECT_FALSE(engine().nowPlaying().nowPlayingInfo()->artworkURL);
    }
}

TEST_F(Metadata, ALateResultForAnEarlierTrackIsDropped)
{
    const QList<MediaItem> items{item("cover.mp3"), item("tone.wav")};
    // Whether an old result arrives late depends on timing, so the sequence is run five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        engine().play(items, items[0].id);
        engine().pause();
        // The tags are read from the moment the track is loaded: the next track becomes current before
        // they can arrive.
        ASSERT_TRUE(waitUntilLoaded());
        engine().next();
        engine().pause();
        // The spies start after next(), so signals sent by the track change itself are not counted
        // and a change they do record points to a late result.
        QSignalSpy titles(&engine(), &AudioPlayerEngine::metadataTitleChanged);
        QSignalSpy covers(&engine(), &AudioPlayerEngine::artworkChanged);
        ASSERT_TRUE(waitUntilLoaded());
        // This wait is meant to time out: a passing attempt spends the full 200 ms here.
        EXPECT_FALSE(waitUntil([&] { return titles.count() > 0 || covers.count() > 0; }, std::chrono::milliseconds(200)));
        EXPECT_EQ(engine().displayTitle(), QStringLiteral("tone"));
    }

    // The same item current again: its read applies.
    engine().play(items, items[0].id);
    engine().pause();
    ASSERT_TRUE(waitUntil([&] { return engine().displayTitle() == QStringLiteral("Cover Tone"); }));
}

TEST_F(Metadata, OnTheWrapperPathTheEngineParsesTitleAndArtistButNoCover)
{
    const MediaItem track = item("cover.m4a");
    engine().play({track}, track.id);
    engine().pause();
    // On this path too the tags come after play() returns. The title is polled, and the artist has
    // to be there with it.
    ASSERT_TRUE(waitUntil([&] { return engine().metadataTitle() == QStringLiteral("Cover Tone"); }));
    EXPECT_TRUE(engine().usingVLC());
    EXPECT_EQ(engine().artist(), QStringLiteral("Zivo Test"));
    EXPECT_TRUE(engine().artwork().isNull());
}

} // namespace
} // namespace zivo::test
