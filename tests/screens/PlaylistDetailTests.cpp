/*
 * Runs the playlist screen against a real library and audio player, and checks rows, markers,
 * queue and stored playlists after clicks, keys, drags and menu choices. showPlaylist hands the
 * shared models to the view, then puts a spy on its openPlayer signal and the model tester on its
 * list. Changes go either through the screen, with the library read back, or through the library,
 * with the screen read back. One test drives the detail model without a view, to hold it to
 * announcing each change row by row.
 */
#include "tests/app/QStringPrinter.h"
#include "tests/screens/PlaybackScreenTest.h"
#include "tests/screens/TrackListScreen.h"
#include "tests/support/CheckedModel.h"

#include "ZIVOPlayer/Imaging/ThumbnailCache.h"
#include "ZIVOPlayer/Screens/PlaylistDetailModel.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// A shown menu entry of that text somewhere in the window's items.
QQuickItem* visibleMenuItem(QQuickItem* item, const QString& text)
{
    // Matched by class name because Qt's class for menu items is private and has no public header
    // to cast to.
    if (item->inherits("QQuickMenuItem") && item->isVisible() && item->property("text").toString() == text)
        return item;
    // Goes through the visual children and not the QObject children, since an open menu's content
    // is shown in the window's overlay, away from the row that opened it. Null when no entry
    // matches.
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = visibleMenuItem(child, text))
            return found;
    }
    return nullptr;
}

const QString playlistScreen = uR"(
    import QtQuick
    import ZIVOPlayer
    PlaylistDetailView {}
)"_s;

// Rows are looked up again on each call, since changes to the playlist can make, move or destroy
// row items.
class PlaylistScreen : public zivo::test::PlaybackScreenTest {
protected:
    // The ID is a variant because the view takes both forms: most tests pass a QUuid, one its
    // string.
    QQuickItem* showPlaylist(const QVariant& id, QSize size = {900, 700})
    {
        QVariantMap properties = models(size);
        properties.insert(u"playlistID"_s, id);
        properties.insert(u"thumbnails"_s, QVariant::fromValue(&thumbnails));
        QQuickItem* screen = show(playlistScreen, properties, size);
        // The signal is declared in QML and has no C++ member to point to, so the spy connects by
        // its text signature.
        openPlayer = std::make_unique<QSignalSpy>(screen, SIGNAL(openPlayer()));
        // Replaces the tester of an earlier call. The list has to exist even when its playlist
        // doesn't, because it is used here without a check.
        checked.emplace(qobject_cast<QAbstractItemModel*>(find("tracks")->property("model").value<QObject*>()));
        return screen;
    }

    zivo::Playlist makePlaylist(const QList<zivo::MediaItem>& items)
    {
        return library().createPlaylist(u"Mix"_s, items);
    }

    zivo::Playlist stored(const QUuid& id) const
    {
        for (const zivo::Playlist& playlist : m_library->playlists()) {
            if (playlist.id == id)
                return playlist;
        }
        // A playlist that is gone gives an empty one, so its expected rows come out empty without
        // a special case.
        return {};
    }

    std::map<int, QQuickItem*> rows() const { return zivo::test::listRows(find("tracks")); }
    // at() throws for an index that has no row item, so a test fails there and doesn't go on with
    // a null row.
    QQuickItem* row(int index) const { return rows().at(index); }
    bool marked(int index) const { return row(index)->findChild<QQuickItem*>(u"playingMarker"_s)->isVisible(); }
    bool shown(const char* name) const { return find(name)->isVisible(); }

    // Delete and Backspace act on the list's current row and need the list to have focus, so both
    // are set before a key is sent.
    void select(int index)
    {
        find("tracks")->setProperty("currentIndex", index);
        find("tracks")->forceActiveFocus();
    }

    // What trackRows should give for the stored playlist and the player's current track.
    QStringList playlistRows(const QUuid& id) const
    {
        QStringList rows;
        const auto current = m_engine->currentItem();
        // Keeps the playlist's order and repeats, and leaves out IDs the library no longer has. A
        // star marks each entry of the current track, whether or not it is playing yet: with the
        // first of two current, the result is "tone *", "long-tone".
        for (const QUuid& itemID : stored(id).itemIDs) {
            for (const zivo::MediaItem& item : m_library->items()) {
                if (item.id == itemID)
                    rows.append(item.displayName + (current && current->id == itemID ? u" *"_s : u""_s));
            }
        }
        return rows;
    }

    zivo::ThumbnailCache thumbnails{zivo::ThumbnailCache::Limits{}};
    std::unique_ptr<QSignalSpy> openPlayer;
    // The shown list's rows, under Qt's model tester for the whole test.
    std::optional<zivo::test::CheckedModel> checked;
};

TEST_F(PlaylistScreen, AScreenReaderHearsEachRowsTitleAndWhetherItsTrackPlays)
{
    const auto items = imported({"tone.wav", "long-tone.mp3"});
    const zivo::Playlist playlist = makePlaylist(items);
    showPlaylist(QVariant::fromValue(playlist.id));
    // Read before and after playback starts, so the suffix is seen to come from the player's state
    // and not from the row's position.
    EXPECT_EQ(zivo::test::accessibleName(row(1)), u"long-tone"_s);
    play(items, 1);
    EXPECT_EQ(zivo::test::accessibleName(row(0)), u"tone"_s);
    EXPECT_EQ(zivo::test::accessibleName(row(1)), u"long-tone, playing"_s);
}

TEST_F(PlaylistScreen, PlayAndShufflePlayTheWholePlaylistWithoutOpeningThePlayer)
{
    const auto items = imported({"long-tone.mp3", "tone.wav"});
    const zivo::Playlist playlist = makePlaylist(items);
    showPlaylist(QVariant::fromValue(playlist.id));
    EXPECT_EQ(find("navigationTitle")->property("text").toString(), u"Mix"_s);
    EXPECT_FALSE(shown("miniPlayer"));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_FALSE(shown("emptyState"));

    click(find("play"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().isPlaying(); }));
    // The whole playlist becomes the queue in its own order, starting at the first row.
    EXPECT_EQ(engine().queue(), items);
    EXPECT_EQ(engine().currentIndex(), 0);
    EXPECT_FALSE(engine().shuffle());
    EXPECT_TRUE(shown("miniPlayer"));
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));

    click(find("shuffle"));
    EXPECT_TRUE(engine().shuffle());
    // Shuffle is a state of the player next to the queue; the queue keeps the playlist's order.
    EXPECT_EQ(engine().queue(), items);
    EXPECT_EQ(openPlayer->count(), 0);

    click(find("miniPlayer"));
    EXPECT_EQ(openPlayer->count(), 1);
}

TEST_F(PlaylistScreen, ATrackListedTwiceGivesTwoMarkedRowsAndEitherStartsAtTheFirst)
{
    const auto items = imported({"tone.wav", "long-tone.mp3"});
    const zivo::Playlist playlist = makePlaylist({items[1], items[0], items[1]});
    showPlaylist(playlist.id.toString());
    ASSERT_EQ(rows().size(), 3u);

    // The row hands over the track's ID, and both entries of long-tone share it. Playback
    // therefore begins at index 0 though row 2 was clicked, and the marker, which goes by ID as
    // well, shows on rows 0 and 2.
    click(row(2));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().isPlaying(); }));
    EXPECT_EQ(engine().currentIndex(), 0) << "the first occurrence";
    EXPECT_EQ(engine().queue().size(), 3);
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    EXPECT_TRUE(marked(2));
    EXPECT_EQ(row(0)->findChild<QQuickItem*>(u"playingMarker"_s)->property("name").toString(), u"speaker.wave.2.fill"_s);
    EXPECT_EQ(openPlayer->count(), 0);
}

TEST_F(PlaylistScreen, RowsAreRemovedAndReorderedInTheLibrary)
{
    const auto items = imported({"tone.wav", "tone.flac", "long-tone.mp3"});
    const zivo::Playlist playlist = makePlaylist(items);
    showPlaylist(QVariant::fromValue(playlist.id));

    // The first row down below the last.
    const QQuickItem* handle = row(0)->findChild<QQuickItem*>(u"dragHandle"_s);
    // Two row heights down from the first row's handle is level with the third row, so the first
    // track ends up last and the other two move up.
    drag(centreOf(handle), centreOf(handle) + QPoint(0, 2 * int(row(0)->height())));
    EXPECT_EQ(stored(playlist.id).itemIDs, (QList{items[1].id, items[2].id, items[0].id}));
    EXPECT_EQ(row(2)->property("title").toString(), u"tone"_s);

    // The order is now 1, 2, 0 by the imported index, so deleting row 1 takes out item 2. The
    // deletions below then remove item 1 and item 0.
    select(1);
    key(Qt::Key_Delete);
    EXPECT_EQ(stored(playlist.id).itemIDs, (QList{items[1].id, items[0].id}));
    select(0);
    key(Qt::Key_Backspace);
    select(0);
    key(Qt::Key_Delete);
    // Removing the last track leaves the playlist itself in place, so the screen shows its empty
    // state with both buttons disabled.
    EXPECT_TRUE(stored(playlist.id).itemIDs.isEmpty());
    EXPECT_TRUE(shown("emptyState"));
    EXPECT_FALSE(shown("tracks"));
    EXPECT_FALSE(find("play")->isEnabled());
    EXPECT_FALSE(find("shuffle")->isEnabled());
}

// The steps build on each other and must stay in this order: the first sets the ID the others use,
// and the row numbers fit the rows left by the step before. Adding two tracks makes four rows, so
// 3 is the last row and 4 the place after it.
TEST_F(PlaylistScreen, ItsRowsFollowEveryChangeOfThePlaylistWithinTheRulesOfAModel)
{
    const auto items = imported({"tone.wav", "tone.flac", "long-tone.mp3"});
    QUuid id;
    zivo::PlaylistDetailModel detail;
    detail.setEngine(&engine());
    detail.setLibrary(&library());
    zivo::test::CheckedModel checkedRows(detail.tracks());
    // Counts over the whole run, so a reset in one step fails all the steps after it as well; the
    // first trace reported names the step at fault.
    QSignalSpy resets(detail.tracks(), &QAbstractItemModel::modelReset);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a playlist opened",
         [&] {
             id = makePlaylist({items[0], items[1]}).id;
             detail.setPlaylistID(QVariant::fromValue(id));
         }},
        {"tracks added", [&] { library().addItems({items[2], items[0]}, id); }},
        {"a row moved up", [&] { library().moveItems({3}, 1, id); }},
        {"rows moved down", [&] { library().moveItems({0, 1}, 4, id); }},
        {"a row removed", [&] { library().removeItems({1}, id); }},
        {"a listed track playing", [&] { engine().play(items, items[0].id); }},
        {"another track current", [&] { engine().playAt(1); }},
        {"the playlist renamed", [&] { library().renamePlaylist(id, u"Renamed"_s); }},
        {"a track gone from the library", [&] { library().remove({items[0]}); }},
        {"the playlist deleted", [&] { library().setPlaylists({}); }},
    };
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        make();
        checkedRows.checkAnnouncedRows();
        // Compares with the library's stored playlist, read afresh, so the expected rows aren't
        // written out for each step.
        EXPECT_EQ(zivo::test::trackRows(*detail.tracks()), playlistRows(id));
        EXPECT_EQ(resets.size(), 0) << "a reset makes every row anew, at the top of the list";
    }
    EXPECT_EQ(detail.tracks()->rowCount(), 0);
}

TEST_F(PlaylistScreen, TheRowMenuQueuesASingleTrack)
{
    const auto items = imported({"long-tone.mp3", "tone.wav"});
    const zivo::Playlist playlist = makePlaylist(items);
    showPlaylist(QVariant::fromValue(playlist.id));

    // With nothing current, "Add to Queue" plays the track.
    const auto choose = [&](int index, const QString& entry) {
        click(row(index), Qt::RightButton);
        QQuickItem* item = nullptr;
        ASSERT_TRUE(zivo::test::waitUntil([&] {
            // The menu may open only after the click has returned, so its entry is polled for.
            // Each try searches the whole window again.
            item = visibleMenuItem(window().contentItem(), entry);
            return item != nullptr;
        }));
        click(item);
    };
    choose(1, u"Add to Queue"_s);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().isPlaying(); }));
    EXPECT_EQ(engine().queue(), QList{items[1]});

    choose(0, u"Play Next"_s);
    // "Play Next" put item 0 right behind the current track and this adds item 1 at the end, so
    // the queue is 1, 0, 1 and the first entry stays current.
    choose(1, u"Add to Queue"_s);
    EXPECT_EQ(engine().queue(), (QList{items[1], items[0], items[1]}));
    EXPECT_EQ(engine().currentIndex(), 0);
}

TEST_F(PlaylistScreen, APlaylistThatIsGoneLeavesTheBackgroundAndTheMiniPlayer)
{
    // Started before the screen exists, so the mini player has a track to show though the playlist
    // ID matches nothing.
    play(imported({"long-tone.mp3"}));
    showPlaylist(QVariant::fromValue(QUuid::createUuid()));
    EXPECT_FALSE(shown("content"));
    EXPECT_FALSE(shown("navigationTitle"));
    EXPECT_TRUE(shown("miniPlayer"));
}

TEST_F(PlaylistScreen, FollowsTheLibraryWhenThePlaylistIsRenamedOrDeleted)
{
    const zivo::Playlist playlist = makePlaylist(imported({"tone.wav"}));
    showPlaylist(QVariant::fromValue(playlist.id));
    // The title is read without waiting: a change in the library must reach the screen within the
    // call.
    library().renamePlaylist(playlist.id, u"Renamed"_s);
    EXPECT_EQ(find("navigationTitle")->property("text").toString(), u"Renamed"_s);
    library().setPlaylists({});
    EXPECT_FALSE(shown("content"));
    EXPECT_FALSE(shown("navigationTitle"));
}

TEST_F(PlaylistScreen, AWideWindowKeepsTheListAtNineHundredPointsInTheMiddle)
{
    const zivo::Playlist playlist = makePlaylist(imported({"tone.wav"}));
    showPlaylist(QVariant::fromValue(playlist.id), {1300, 700});
    const QQuickItem* list = find("tracks");
    EXPECT_EQ(list->width(), 900);
    // The list is centred: (1300 - 900) / 2 = 200. The buttons keep to the window's full width,
    // with a margin of 16 at either end.
    EXPECT_EQ(list->mapToScene({0, 0}).x(), 200);
    EXPECT_EQ(find("play")->mapToScene({0, 0}).x(), 16);
    EXPECT_NEAR(find("shuffle")->mapToScene({find("shuffle")->width(), 0}).x(), 1300 - 16, 0.5);
    EXPECT_NEAR(find("play")->width(), find("shuffle")->width(), 0.5) << "the row shared equally";
}

} // namespace
