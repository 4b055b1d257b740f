// The play queue: which track is current after each command, with shuffle and the repeat modes.
#include "tests/audio/AudioPlayerTest.h"

#include "platform/bookmarks/SecurityScope.h"
#include "platform/now-playing/NowPlayingCenter.h"

#include <QSignalSpy>

namespace zivo::test {
namespace {

// Gives the player's queue commands and checks which entries the queue holds, in what order, and
// which one is current. loadPaused puts the engine at a chosen entry and stops it, so that the
// index moves by command alone and not because a track ended; where the queue plays on during the
// checks, the long tone serves the same end. Entries are told apart by id, as several of them can
// share one fixture file. The engine and its modes carry over between the cases of a loop, so a
// case sets the modes it depends on.
class Queue : public AudioPlayerTest {
protected:
    // Loads the queue at `index` and leaves it paused there.
    void loadPaused(const QList<MediaItem>& items, qsizetype index = 0)
    {
        // `index` must be valid and `items` free of videos, which the queue drops, or the entry
        // would not end up at `index`.
        engine().play(items, items[index].id);
        engine().pause();
        ASSERT_TRUE(waitUntilLoaded());
        ASSERT_FALSE(engine().isPlaying());
    }

    QList<MediaItem> tracks(int count, const std::string& fixture = "tone.wav")
    {
        QList<MediaItem> items;
        for (int i = 0; i < count; ++i)
            items.append(item(fixture));
        return items;
    }

    QList<QUuid> ids(const QList<MediaItem>& items)
    {
        QList<QUuid> all;
        for (const auto& entry : items)
            all.append(entry.id);
        return all;
    }
};

TEST_F(Queue, PlayingFromAnItemKeepsTheAudioItemsAndStartsAtTheFirstMatch)
{
    const MediaItem song = item("tone.wav");
    const MediaItem video = item("clip.mp4", MediaKind::video);
    const MediaItem other = item("tone.flac");

    engine().play({song, video, other}, video.id);
    EXPECT_TRUE(engine().queue().isEmpty()) << "a video is not in the queue, so it is not found";
    EXPECT_FALSE(engine().currentIndex());

    engine().play({video, other, song, other}, other.id);
    // Without the video, `other` sits at 0 and 2; the first of the two is taken.
    EXPECT_EQ(ids(engine().queue()), (QList{other.id, song.id, other.id}));
    EXPECT_EQ(engine().currentIndex(), 0);
    ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); }));
}

TEST_F(Queue, PlayingShuffledStartsAnywhereAndLeavesShuffleAloneForVideosOnly)
{
    engine().setShuffle(true);
    // No audio item is left to play, so even the `false` does not turn shuffle off; the play of
    // audio tracks below does.
    engine().play(QList{item("clip.mp4", MediaKind::video)}, false);
    EXPECT_TRUE(engine().shuffle());
    EXPECT_TRUE(engine().queue().isEmpty());

    const QList<MediaItem> items = tracks(4);
    engine().play(items, false);
    EXPECT_FALSE(engine().shuffle());
    EXPECT_EQ(engine().currentIndex(), 0);

    QSet<qsizetype> starts;
    // Random starts need repeated tries. With even odds, one given entry is missed 64 times in a
    // row with a chance of (3/4)^64, about 1 in 100 million.
    for (int attempt = 0; attempt < 64 && starts.size() < 4; ++attempt) {
        engine().play(items, true);
        starts.insert(*engine().currentIndex());
    }
    EXPECT_TRUE(engine().shuffle());
    EXPECT_EQ(starts.size(), 4) << "every entry can come first";
}

TEST_F(Queue, PlayNextInsertsAfterTheCurrentEntryAndAddToQueueAppends)
{
    const QList<MediaItem> first = tracks(2);
    engine().playNext(first);
    EXPECT_EQ(ids(engine().queue()), ids(first)) << "with nothing current, the tracks start";
    EXPECT_EQ(engine().currentIndex(), 0);

    const QList<MediaItem> five = tracks(5);
    loadPaused(five, 2);
    const QList<MediaItem> inserted = {item("tone.flac"), item("tone.ogg"), item("clip.mp4", MediaKind::video)};
    engine().playNext(inserted);
    // The video is left out, so five entries become 7 here and 9 after addToQueue, which accepts
    // entries already in the queue.
    EXPECT_EQ(ids(engine().queue()), (QList{five[0].id, five[1].id, five[2].id, inserted[0].id, inserted[1].id,
                                            five[3].id, five[4].id}));
    EXPECT_EQ(engine().currentIndex(), 2);
    engine().addToQueue(inserted);
    EXPECT_EQ(engine().queue().size(), 9);
    EXPECT_EQ(engine().queue().back().id, inserted[1].id);
    EXPECT_EQ(engine().currentIndex(), 2);
}

TEST_F(Queue, RemovingEntriesNeverRemovesTheCurrentOne)
{
    const QList<MediaItem> items = tracks(5);
    loadPaused(items, 3);
    engine().removeFromQueue({3});
    EXPECT_EQ(engine().queue().size(), 5);

    // Order, a repeated 1 and the invalid 17 and -2 do not matter: entries 0, 1 and 4 go. Two of
    // them lay before the current one, so its index falls from 3 to 1.
    engine().removeFromQueue({4, 0, 1, 1, 17, -2});
    EXPECT_EQ(ids(engine().queue()), (QList{items[2].id, items[3].id}));
    EXPECT_EQ(engine().currentIndex(), 1);
    EXPECT_EQ(engine().currentItem()->id, items[3].id);
}

TEST_F(Queue, MovingEntriesFollowsTheCurrentOneWhichPlaysOn)
{
    const QList<MediaItem> items = tracks(3, "long-tone.mp3");
    playAll(items);
    // The target counts places in the list as it was before the move, so 3 of three entries means
    // after the last.
    engine().moveInQueue({0}, 3);
    EXPECT_EQ(ids(engine().queue()), (QList{items[1].id, items[2].id, items[0].id}));
    EXPECT_EQ(engine().currentIndex(), 2);
    EXPECT_EQ(engine().currentItem()->id, items[0].id);
    EXPECT_TRUE(engine().isPlaying());
    EXPECT_FALSE(engine().isLoading());

    engine().moveInQueue({0, 1}, 0);
    EXPECT_EQ(ids(engine().queue()), (QList{items[1].id, items[2].id, items[0].id}));
}

TEST_F(Queue, RemovedLibraryItemsLeaveTheQueueAndTheCurrentOneStops)
{
    const QList<MediaItem> items = tracks(3, "long-tone.mp3");
    engine().removeItems({QUuid::createUuid()});
    playAll(items);
    QSignalSpy indexChanges(&engine(), &AudioPlayerEngine::currentIndexChanged);
    engine().removeItems({QUuid::createUuid()});
    EXPECT_EQ(indexChanges.count(), 0);
    EXPECT_EQ(engine().queue().size(), 3);

    engine().removeItems({items[2].id});
    EXPECT_EQ(ids(engine().queue()), (QList{items[0].id, items[1].id}));
    EXPECT_EQ(engine().currentIndex(), 0);
    EXPECT_TRUE(engine().isPlaying());

    // One scope is open for the current file, so the 0 further down shows that the stop gave it
    // back.
    ASSERT_EQ(bookmarks::openSecurityScopeCount(), 1);
    // Removing the current item does not go on to the next: items[1] stays queued with nothing
    // current.
    engine().removeItems({items[0].id});
    EXPECT_EQ(ids(engine().queue()), (QList{items[1].id}));
    EXPECT_FALSE(engine().currentIndex());
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_EQ(engine().position(), 0);
    EXPECT_EQ(engine().duration(), 0);
    EXPECT_EQ(bookmarks::openSecurityScopeCount(), 0);
    EXPECT_FALSE(engine().nowPlaying().nowPlayingInfo());
}

TEST_F(Queue, NextFollowsTheRepeatModeAndShuffle)
{
    struct Case {
        const char* name;
        int count;
        qsizetype from;
        bool shuffle;
        RepeatMode repeat;
        std::optional<qsizetype> to;  // nothing: the current track goes on
    };
    // In the last case the index stays 0 either way; only the position tells a new load from the
    // track going on.
    const Case cases[] = {
        {"middle", 3, 1, false, RepeatMode::off, 2},
        {"last, repeat off", 3, 2, false, RepeatMode::off, std::nullopt},
        {"last, repeat one", 3, 2, false, RepeatMode::one, std::nullopt},
        {"last, repeat all", 3, 2, false, RepeatMode::all, 0},
        {"one entry, shuffle", 1, 0, true, RepeatMode::off, std::nullopt},
        {"one entry, shuffle, repeat all", 1, 0, true, RepeatMode::all, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadPaused(tracks(c.count, "long-tone.mp3"), c.from);
        engine().setShuffle(c.shuffle);
        engine().setRepeatMode(c.repeat);
        // Ten seconds into the 40 s tone is the mark: kept means the track went on, 0 means it was
        // loaded anew.
        engine().seek(10);
        engine().next();
        ASSERT_TRUE(waitUntilLoaded());
        EXPECT_EQ(engine().currentIndex(), c.to.value_or(c.from));
        EXPECT_EQ(engine().position(), c.to ? 0 : 10) << "a new load starts at the beginning";
        engine().pause();
    }

    loadPaused(tracks(4), 1);
    engine().setShuffle(true);
    engine().setRepeatMode(RepeatMode::off);
    // Eight skips over four entries with repeat off: shuffle does not run out after one round.
    for (int skip = 0; skip < 8; ++skip) {
        const auto before = *engine().currentIndex();
        engine().next();
        EXPECT_NE(engine().currentIndex(), before) << "shuffle always goes to another entry";
        engine().pause();
    }
}

TEST_F(Queue, PreviousGoesBackWithinThreeSecondsAndOtherwiseRestartsTheTrack)
{
    // Shuffle is on in every case, yet the targets are list neighbours: going back from 1 gives 0,
    // and from 0 with repeat all wraps to 2, the last of three.
    const struct {
        const char* name;
        qsizetype from;
        double position;
        RepeatMode repeat;
        qsizetype to;
        double positionAfter;
    } cases[] = {
        {"at exactly 3 s", 1, 3.0, RepeatMode::off, 0, 0},
        {"after 3 s", 1, 3.1, RepeatMode::off, 1, 0},
        {"first, repeat off", 0, 1.0, RepeatMode::off, 0, 0},
        {"first, repeat all", 0, 1.0, RepeatMode::all, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadPaused(tracks(3, "long-tone.mp3"), c.from);
        engine().setRepeatMode(c.repeat);
        engine().setShuffle(true);
        engine().seek(c.position);
        // The limit is tested at exactly 3.0, so the seek must have kept the value without
        // rounding.
        ASSERT_EQ(engine().position(), c.position);
        engine().previous();
        engine().pause();
        ASSERT_TRUE(waitUntilLoaded());
        EXPECT_EQ(engine().currentIndex(), c.to);
        EXPECT_EQ(engine().position(), c.positionAfter);
    }
}

TEST_F(Queue, PauseWhileNotPlayingChangesNothing)
{
    loadPaused(tracks(1));
    QSignalSpy playing(&engine(), &AudioPlayerEngine::isPlayingChanged);
    QSignalSpy level(&engine(), &AudioPlayerEngine::levelChanged);
    QSignalSpy samples(&engine(), &AudioPlayerEngine::leftSamplesChanged);
    engine().pause();
    EXPECT_EQ(playing.count() + level.count() + samples.count(), 0);
}

TEST_F(Queue, PlayAfterAFailedLoadTriesTheSameItemAgain)
{
    MediaItem gone = copiedItem("tone.wav", QStringLiteral("Song.mp3"));
    // The copied file is not deleted; a bookmark that cannot be resolved is enough for the load to
    // fail.
    gone.bookmark = QByteArray("not a bookmark");
    engine().play({gone}, gone.id);
    ASSERT_TRUE(waitUntilLoaded());
    const QString missing = QStringLiteral("“Song” can't be found any more. It may have been moved or deleted.");
    EXPECT_EQ(engine().errorMessage(), missing);
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_EQ(engine().duration(), 0);
    // The entry stays current, which gives the later play something to load again.
    EXPECT_EQ(engine().currentIndex(), 0);

    // Cleared so that the wait can only end on a message from the second attempt.
    engine().setErrorMessage({});
    engine().play();
    ASSERT_TRUE(waitUntil([&] { return !engine().errorMessage().isNull(); }));
    EXPECT_EQ(engine().errorMessage(), missing);
}

} // namespace
} // namespace zivo::test
