// The library screen's rules, against the player's real library in temporary folders and its audio
// player on an output that plays into nothing.
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Screens/LibraryFilter.h"
#include "ZIVOPlayer/Screens/LibraryRows.h"
#include "ZIVOPlayer/Screens/PlaylistRows.h"
#include "ZIVOPlayer/Core/ShownName.h"

#include "tests/app/QStringPrinter.h"
#include "tests/screens/LibraryFixture.h"
#include "tests/support/OpenedLocations.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QFile>
#include <QSignalSpy>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace zivo::test {
namespace {

using Action = ItemMenuEntry::Action;

// An item that no library holds. Each call draws a new id, so two items of the same name are still
// different items; a test that needs the same one twice has to keep the value.
MediaItem named(const QString& displayName, MediaKind kind = MediaKind::audio)
{
    return MediaItem{QUuid::createUuid(), displayName, kind, std::nullopt, std::nullopt, 0};
}

// An empty playlist with an id of its own, by which the sorting test tells equal names apart.
Playlist playlistNamed(const QString& name)
{
    return Playlist{QUuid::createUuid(), name, {}, 0};
}

// Menu titles in order, with a dash standing for a divider, so that one list comparison checks the
// entries and where the dividers fall between them. Submenus are not followed; callers pass their
// entries separately.
QStringList titles(const QList<ItemMenuEntry>& entries)
{
    QStringList titles;
    for (const ItemMenuEntry& entry : entries)
        titles.append(entry.action == Action::divider ? u"—"_s : entry.title);
    return titles;
}

// The names in the order given, without sorting: the same helper checks both the stored order and
// the sorted one.
QStringList names(const QList<Playlist>& playlists)
{
    QStringList names;
    for (const Playlist& playlist : playlists)
        names.append(playlist.name);
    return names;
}

TEST(LibraryFilters, ComeInSegmentOrderWithTheirRawValuesAndKinds)
{
    const struct {
        LibraryFilter filter;
        const char* rawValue;
        std::optional<MediaKind> kind;
    } filters[] = {
        {LibraryFilter::all, "All", std::nullopt},
        {LibraryFilter::audio, "Audio", MediaKind::audio},
        {LibraryFilter::video, "Video", MediaKind::video},
        {LibraryFilter::photos, "Photos", MediaKind::image},
        {LibraryFilter::playlists, "Playlists", std::nullopt},
    };
    // Stops the test on a mismatch, because the loop below indexes both arrays with the same
    // position and would read past the end of the shorter one.
    ASSERT_EQ(std::size(filters), allLibraryFilters.size());
    for (std::size_t position = 0; position < std::size(filters); ++position) {
        const auto& [filter, raw, kind] = filters[position];
        EXPECT_EQ(allLibraryFilters[position], filter);
        EXPECT_STREQ(rawValue(filter), raw);
        EXPECT_EQ(libraryFilterFromRawValue(QString::fromLatin1(raw)), filter);
        // Qualified because the structured binding above is also called kind and hides the
        // function. The raw text is bound as raw for the same reason, which leaves rawValue
        // callable.
        EXPECT_EQ(zivo::kind(filter), kind) << raw;
    }
    // Reading a raw value back is an exact match: another case, a missing letter, an empty text or
    // a trailing space gives no filter rather than the nearest one.
    for (const QString& other : {u"all"_s, u"Photo"_s, u""_s, u"Playlists "_s})
        EXPECT_EQ(libraryFilterFromRawValue(other), std::nullopt) << other.toStdString();
    EXPECT_EQ(LibraryScreenModel::filterTitles(),
              (QStringList{u"All"_s, u"Audio"_s, u"Video"_s, u"Photos"_s, u"Playlists"_s}));
}

TEST(LibraryRowTexts, TitleLosesTheExtensionWhichTheSubtitleNamesAfterTheKind)
{
    // Just the last dot counts, so "mix.final.FLAC" keeps "mix.final" as its title. A name that is
    // nothing but a dot and letters, such as ".mkv", has no extension to lose: it stays whole and
    // the subtitle gives the kind alone.
    const struct {
        QString name;
        MediaKind kind;
        QString title;
        QString subtitle;
    } rows[] = {
        {u"notes"_s, MediaKind::audio, u"notes"_s, u"Audio"_s},
        {u"mix.final.FLAC"_s, MediaKind::audio, u"mix.final"_s, u"Audio · FLAC"_s},
        {u"clip.mp4"_s, MediaKind::video, u"clip"_s, u"Video · MP4"_s},
        {u"Beach.jpeg"_s, MediaKind::image, u"Beach"_s, u"Photo · JPEG"_s},
        {u".mkv"_s, MediaKind::video, u".mkv"_s, u"Video"_s},
        {u"Canción ñ.ogg"_s, MediaKind::audio, u"Canción ñ"_s, u"Audio · OGG"_s},
    };
    for (const auto& [name, kind, title, subtitle] : rows) {
        EXPECT_EQ(LibraryRows::rowTitle(named(name, kind)), title);
        EXPECT_EQ(LibraryRows::rowSubtitle(named(name, kind)), subtitle);
    }
}

TEST(LibraryRowTexts, AHugeNameIsCutToWhatAScreenShowsWithAnEllipsis)
{
    // The longest title shown whole. The first row has exactly this length and gets no ellipsis;
    // the limit applies to title and extension separately, which is why the third row has a short
    // title and a cut subtitle.
    const QString shown(zivo::shownNameLength, u'a');
    const struct {
        QString name;
        QString title;
        QString subtitle;
    } rows[] = {
        {shown + u".mp3"_s, shown, u"Audio · MP3"_s},
        {QString(5'000'000, u'a') + u".mp3"_s, shown + u'\u2026', u"Audio · MP3"_s},
        {u"x."_s + QString(5'000, u'e'), u"x"_s, u"Audio · "_s + QString(zivo::shownNameLength, u'E') + u'\u2026'},
        // A character outside the Basic Multilingual Plane is never cut in half.
        {shown.first(zivo::shownNameLength - 1) + u"\U0001F600b.mp3"_s, shown.first(zivo::shownNameLength - 1) + u'\u2026',
         u"Audio · MP3"_s},
    };
    // In the last row the emoji takes two UTF-16 units, the first of them at the last place that
    // fits. Cutting there would leave half a character, so the whole emoji goes and the title ends
    // one unit early.
    for (const auto& [name, title, subtitle] : rows) {
        EXPECT_EQ(LibraryRows::rowTitle(named(name)), title) << name.size();
        EXPECT_EQ(LibraryRows::rowSubtitle(named(name)), subtitle) << name.size();
    }
}

TEST(LibraryRowTexts, OnlyTheCurrentTrackCarriesTheMarkerWhichShowsWhetherItPlays)
{
    const MediaItem song = named(u"song.mp3"_s);
    const MediaItem other = named(u"other.mp3"_s);
    // Each case is read from both items, so a marker on the wrong row fails as well as a missing
    // one. With no current track the playing flag alone must not mark anything.
    const struct {
        std::optional<QUuid> current;
        bool playing;
        QString onSong;
        QString onOther;
    } cases[] = {
        {song.id, true, u"speaker.wave.2.fill"_s, u""_s},
        {song.id, false, u"speaker.fill"_s, u""_s},
        {other.id, true, u""_s, u"speaker.wave.2.fill"_s},
        {std::nullopt, true, u""_s, u""_s},
    };
    for (const auto& [current, playing, onSong, onOther] : cases) {
        EXPECT_EQ(LibraryRows::playingMarker(song, current, playing), onSong);
        EXPECT_EQ(LibraryRows::playingMarker(other, current, playing), onOther);
    }
}

TEST(PlaylistOrder, ByNameAsAFileBrowserSortsWithEqualNamesInTheirStoredOrder)
{
    // Numbers compare by value and case is ignored: 2 comes before 10 although the character "1"
    // sorts before "2", and "mix" stands among the "Mix" names.
    EXPECT_EQ(names(playlistsByName({playlistNamed(u"Mix 10"_s), playlistNamed(u"mix 2"_s), playlistNamed(u"Alpha"_s)})),
              (QStringList{u"Alpha"_s, u"mix 2"_s, u"Mix 10"_s}));

    // Three names that compare as equal once case is ignored, with another stored between them, so
    // the sort has to move something and still keep the three in their stored order.
    const QList<Playlist> roads{playlistNamed(u"Road"_s), playlistNamed(u"Bus"_s), playlistNamed(u"Road"_s),
                                playlistNamed(u"road"_s)};
    const QList<Playlist> sorted = playlistsByName(roads);
    EXPECT_EQ(names(sorted), (QStringList{u"Bus"_s, u"Road"_s, u"Road"_s, u"road"_s}));
    // The two playlists called "Road" look the same by name; their ids alone show that the sort
    // did not swap them.
    EXPECT_EQ(sorted[1].id, roads[0].id);
    EXPECT_EQ(sorted[2].id, roads[2].id);
    EXPECT_EQ(sorted[3].id, roads[3].id);
}

TEST(RemovalTitle, NamesOneItemWithoutItsExtensionAndCountsAnyOtherNumber)
{
    // An empty list also takes the counting form. The one-item form drops the extension just as a
    // row title does.
    const struct {
        QList<MediaItem> items;
        QString title;
    } cases[] = {
        {{named(u"Song.mp3"_s)}, u"Remove “Song”?"_s},
        {{named(u"a.mp3"_s), named(u"b.mkv"_s, MediaKind::video), named(u"c.jpg"_s, MediaKind::image)}, u"Remove 3 items?"_s},
        {{}, u"Remove 0 items?"_s},
    };
    for (const auto& [items, title] : cases)
        EXPECT_EQ(LibraryScreenModel::removalTitle(items), title);
}

TEST(ItemMenuEntries, SurviveTheTripThroughTheScreen)
{
    // The playlist id is set as well, because button() does not take one and the round trip has to
    // carry it for the entries that name a playlist.
    ItemMenuEntry entry = ItemMenuEntry::button(Action::addToExistingPlaylist, u"Road"_s, u""_s, {named(u"a.mp3"_s)});
    entry.playlistID = QUuid::createUuid();
    EXPECT_EQ(ItemMenuEntry::fromVariant(entry.toVariant()), entry);
    // Malformed maps give no entry at all: a number that is no action, an action given as text,
    // and a list whose element is a string instead of an item. The last is refused whole rather
    // than read with that element dropped.
    EXPECT_EQ(ItemMenuEntry::fromVariant({{u"action"_s, 99}}), std::nullopt);
    EXPECT_EQ(ItemMenuEntry::fromVariant({{u"action"_s, u"remove"_s}}), std::nullopt);
    EXPECT_EQ(ItemMenuEntry::fromVariant({{u"action"_s, 0}, {u"items"_s, QVariantList{u"a.mp3"_s}}}), std::nullopt);
}

// Adds readers for the two row models to the library fixture. itemRows and playlistRows say what
// the models offer a view, while libraryRows works out the same text from the library, the
// selection and the player, so a test can compare the two after any change.
class LibraryScreenModelTest : public LibraryFixture {
protected:
    // Imports files of these names (a few bytes each) and returns the library's items of them.
    QList<MediaItem> importNamed(const QStringList& names)
    {
        // All files go to the library in one call, so it sees one import. The items are then
        // looked up by name, newest first, which needs the names of one call to differ; a file the
        // library refused shows up as a test failure in item().
        QList<QUrl> urls;
        for (const QString& name : names)
            urls.append(userFile(name));
        library().importFiles(urls);
        QList<MediaItem> items;
        for (const QString& name : names)
            items.append(item(name));
        return items;
    }

    // makeApp destroys this model and builds another, so connections made to the old one before
    // that call are gone; ask for the model again afterwards.
    LibraryScreenModel& libraryScreenModel() { return *m_libraryScreenModel; }

    // Each item row as the model gives it: its file name, " +" while selected, and its playing marker.
    QStringList itemRows() const
    {
        // Read through index and role, as a view does, so the roles themselves are under test. A
        // selected current song that is paused gives "a.mp3 + speaker.fill".
        QStringList rows;
        const LibraryRows& model = *m_libraryScreenModel->rows();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            const QString marker = index.data(LibraryRows::markerRole).toString();
            rows.append(index.data(LibraryRows::itemRole).value<MediaItem>().displayName
                        + (index.data(LibraryRows::selectedRole).toBool() ? u" +"_s : u""_s)
                        + (marker.isEmpty() ? u""_s : u" "_s + marker));
        }
        return rows;
    }

    // What itemRows should give for the library's items under the filter, the selection and the player.
    QStringList libraryRows() const
    {
        QStringList rows;
        // Needed before the lookup below: the playlists filter has no kind, just like the filter
        // for everything, so asking the library by kind would return every item where no item row
        // is expected.
        if (m_libraryScreenModel->showingPlaylists())
            return rows;
        const auto current = engine().currentItem();
        for (const MediaItem& item : library().items(kind(m_libraryScreenModel->filter()))) {
            QString row = item.displayName;
            if (m_libraryScreenModel->selectedIDs().contains(item.id))
                row += u" +"_s;
            // The marker follows the player's state at the moment of the call, so the expectation
            // holds whether or not a step left the song playing.
            if (current && current->id == item.id)
                row += engine().isPlaying() ? u" speaker.wave.2.fill"_s : u" speaker.fill"_s;
            rows.append(row);
        }
        return rows;
    }

    // Each playlist row as the model gives it: its name and track count.
    QStringList playlistRows() const
    {
        // Name and count are joined by a space, so a playlist "mix 2" without tracks reads "mix 2
        // 0".
        QStringList rows;
        const PlaylistRows& model = *m_libraryScreenModel->playlistRows();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            rows.append(index.data(PlaylistRows::nameRole).toString() + u" "_s
                        + QString::number(index.data(PlaylistRows::trackCountRole).toInt()));
        }
        return rows;
    }
};

TEST_F(LibraryScreenModelTest, EachFilterShowsItsKindAndTheEmptyStateSaysWhetherTheLibraryIsEmpty)
{
    // While the library holds nothing, every filter has the same title and no Select button, the
    // playlists filter included.
    for (const LibraryFilter filter : allLibraryFilters) {
        libraryScreenModel().setFilter(filter);
        EXPECT_TRUE(libraryScreenModel().visibleItems().isEmpty());
        EXPECT_EQ(libraryScreenModel().emptyTitle(), u"Your library is empty"_s);
        EXPECT_FALSE(libraryScreenModel().showsSelectButton());
    }

    importNamed({u"a.mp3"_s, u"b.flac"_s, u"v.mkv"_s});
    // Select is offered where there are item rows to select. Photos has none yet, and the
    // playlists filter shows no items even though the library now has three.
    const struct {
        LibraryFilter filter;
        QStringList visible;
        bool select;
    } filters[] = {
        {LibraryFilter::all, {u"a.mp3"_s, u"b.flac"_s, u"v.mkv"_s}, true},
        {LibraryFilter::audio, {u"a.mp3"_s, u"b.flac"_s}, true},
        {LibraryFilter::video, {u"v.mkv"_s}, true},
        {LibraryFilter::photos, {}, false},
        {LibraryFilter::playlists, {}, false},
    };
    for (const auto& [filter, visible, select] : filters) {
        libraryScreenModel().setFilter(filter);
        EXPECT_EQ(visibleNames(), visible) << rawValue(filter);
        EXPECT_EQ(libraryScreenModel().visibleCount(), visible.size());
        EXPECT_EQ(libraryScreenModel().showsSelectButton(), select) << rawValue(filter);
    }
    libraryScreenModel().setFilter(LibraryFilter::photos);
    // The library has songs and a video by now, so the title speaks of this filter being empty and
    // no longer of the library.
    EXPECT_EQ(libraryScreenModel().emptyTitle(), u"Nothing here yet"_s);

    // What the library adds shows at once under the filter of its kind.
    importNamed({u"p.jpg"_s});
    EXPECT_EQ(visibleNames(), QStringList{u"p.jpg"_s});
}

TEST_F(LibraryScreenModelTest, ItsRowsFollowEveryChangeOfTheLibraryWithinTheRulesOfAModel)
{
    // Filled in by the steps below and captured by reference, so the table must run from top to
    // bottom: later steps use the songs and the playlist that earlier ones made.
    QList<MediaItem> songs;
    Playlist road;
    // Connected before the first change and kept to the end, so they count resets over the whole
    // run.
    QSignalSpy itemResets(libraryScreenModel().rows(), &QAbstractItemModel::modelReset);
    QSignalSpy playlistResets(libraryScreenModel().playlistRows(), &QAbstractItemModel::modelReset);
    const struct {
        const char* change;
        std::function<void()> make;
        QStringList playlists;
    } changes[] = {
        {"songs imported into an empty library",
         [&] {
             // Real sound files rather than a few bytes, because a later step has to get one of
             // them playing.
             library().importFiles({userFile(u"a.mp3"_s, "long-tone.mp3"), userFile(u"b.mp3"_s, "long-tone.mp3"),
                                    userFile(u"c.mp3"_s, "long-tone.mp3")});
             songs = {item(u"a.mp3"_s), item(u"b.mp3"_s), item(u"c.mp3"_s)};
         },
         {}},
        {"a video and a photo imported", [&] { importNamed({u"v.mkv"_s, u"p.jpg"_s}); }, {}},
        {"the songs alone", [&] { libraryScreenModel().setFilter(LibraryFilter::audio); }, {}},
        {"two songs selected",
         [&] {
             libraryScreenModel().toggleSelecting();
             libraryScreenModel().handleTap(songs[0].id);
             libraryScreenModel().handleTap(songs[2].id);
         },
         {}},
        {"one deselected", [&] { libraryScreenModel().handleTap(songs[0].id); }, {}},
        {"a song playing",
         [&] {
             // Starts the middle song, which is not among the selected ones, so selection and
             // playing marker sit on different rows.
             engine().play(songs, songs[1].id);
             ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); }));
         },
         {}},
        {"paused", [&] { engine().pause(); }, {}},
        {"another song current", [&] { engine().playAt(0); }, {}},
        {"playlists made",
         [&] {
             // Created out of name order, so the expected rows also show the sorting. The three
             // hold 3, 1 and 0 tracks.
             library().createPlaylist(u"Mix 10"_s, songs);
             road = library().createPlaylist(u"Road"_s, {songs[1]});
             library().createPlaylist(u"mix 2"_s, {});
         },
         {u"mix 2 0"_s, u"Mix 10 3"_s, u"Road 1"_s}},
        {"a playlist renamed to the front", [&] { library().renamePlaylist(road.id, u"Alps"_s); },
         {u"Alps 1"_s, u"mix 2 0"_s, u"Mix 10 3"_s}},
        {"the selected and the current song removed", [&] { library().remove({songs[0], songs[2]}); },
         {u"Alps 1"_s, u"mix 2 0"_s, u"Mix 10 1"_s}},
        {"the playlists shown", [&] { libraryScreenModel().setFilter(LibraryFilter::playlists); },
         {u"Alps 1"_s, u"mix 2 0"_s, u"Mix 10 1"_s}},
        {"a playlist deleted", [&] { libraryScreenModel().deletePlaylist(road.id); }, {u"mix 2 0"_s, u"Mix 10 1"_s}},
        {"everything shown again", [&] { libraryScreenModel().setFilter(LibraryFilter::all); },
         {u"mix 2 0"_s, u"Mix 10 1"_s}},
        {"everything removed",
         [&] {
             // A list of its own, so that what is being removed stays as it was while the
             // library's items change. Playlists survive the removal of their tracks, which is why
             // they are cleared separately.
             const QList<MediaItem> all = library().items();
             library().remove(all);
             library().setPlaylists({});
         },
         {}},
    };
    // Each change is followed by the full set of checks, and the trace names the change. Removing
    // songs 0 and 2, for example, must take "Mix 10" from 3 tracks to 1 while "Alps", which holds
    // song 1, keeps its count.
    for (const auto& [change, make, playlists] : changes) {
        SCOPED_TRACE(change);
        make();
        m_checkedRows->checkAnnouncedRows();
        m_checkedPlaylistRows->checkAnnouncedRows();
        EXPECT_EQ(itemRows(), libraryRows());
        EXPECT_EQ(playlistRows(), playlists);
        // The spies are never cleared, so after one reset all later steps fail here as well: the
        // first step reported is the one to look at.
        EXPECT_EQ(itemResets.size() + playlistResets.size(), 0) << "a reset makes every row anew, at the top of the list";
    }
    EXPECT_EQ(libraryScreenModel().rows()->rowCount(), 0);
}

TEST_F(LibraryScreenModelTest, SelectionModeChangesWhatATapDoesAndAnotherFilterEmptiesTheSelection)
{
    const QList<MediaItem> items = importNamed({u"a.mp3"_s, u"p.jpg"_s, u"q.png"_s});
    libraryScreenModel().handleTap(items[2].id);
    ASSERT_TRUE(app().photoWindow().selection().has_value()) << "out of selection mode a tap opens the item";
    // Place among the photos, not among all items: q.png is third in the library but second of the
    // two photos, hence 1.
    EXPECT_EQ(app().photoWindow().selection()->index, 1);
    EXPECT_FALSE(libraryScreenModel().selecting());

    libraryScreenModel().toggleSelecting();
    EXPECT_TRUE(libraryScreenModel().selecting());
    // Opening a photo gives the window's selection a new id each time, even for the same photo. An
    // unchanged id is therefore proof that the taps below opened nothing.
    const QUuid opened = app().photoWindow().selection()->id;
    libraryScreenModel().handleTap(items[1].id);
    libraryScreenModel().handleTap(items[0].id);
    EXPECT_EQ(app().photoWindow().selection()->id, opened) << "in selection mode a tap opens nothing";
    EXPECT_EQ(libraryScreenModel().selectedCount(), 2);
    const LibraryRows& rows = *libraryScreenModel().rows();
    // Row 1 is p.jpg, since the filter still shows everything and rows follow the library's order.
    EXPECT_TRUE(rows.data(rows.index(1), LibraryRows::selectedRole).toBool());
    // The photo was tapped before the song, yet the song comes first: the order of tapping is not
    // kept.
    EXPECT_EQ(libraryScreenModel().selectedItems(), (QList<MediaItem>{items[0], items[1]})) << "in library order";
    EXPECT_TRUE(libraryScreenModel().selectionHasAudio());
    // A second tap takes the item out again. It was the only song selected, so the actions meant
    // for songs lose their ground.
    libraryScreenModel().handleTap(items[0].id);
    EXPECT_EQ(libraryScreenModel().selectedItems(), QList<MediaItem>{items[1]});
    EXPECT_FALSE(libraryScreenModel().selectionHasAudio());

    // The filter change drops the selection but not the mode, which is why a plain tap after the
    // next filter change selects instead of opening.
    libraryScreenModel().setFilter(LibraryFilter::playlists);
    EXPECT_EQ(libraryScreenModel().selectedCount(), 0);
    EXPECT_TRUE(libraryScreenModel().selecting()) << "selection mode stays, also where its button is hidden";
    libraryScreenModel().setFilter(LibraryFilter::all);
    // Puts something into the selection first; without it, the check that leaving the mode empties
    // the selection would pass on an empty one.
    libraryScreenModel().handleTap(items[2].id);
    libraryScreenModel().toggleSelecting();
    EXPECT_FALSE(libraryScreenModel().selecting());
    EXPECT_EQ(libraryScreenModel().selectedCount(), 0) << "Done empties the selection";
}

TEST_F(LibraryScreenModelTest, TheSelectionHoldsOnlyItemsTheLibraryStillHas)
{
    const QList<MediaItem> items = importNamed({u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s});
    libraryScreenModel().toggleSelecting();
    libraryScreenModel().handleTap(items[0].id);
    libraryScreenModel().handleTap(items[1].id);

    // Removed elsewhere: the screen's own removal is not the only way items leave the library.
    library().remove({items[0]});
    // The model was not told of the removal directly. It has to drop the id by following the
    // library, or the count and the removal title would speak of an item that is gone.
    EXPECT_EQ(libraryScreenModel().selectedIDs(), ItemIDSet{items[1].id});
    EXPECT_EQ(libraryScreenModel().selectedCount(), 1);
    // Asks for confirmation and removes nothing yet; the title proves that just the remaining item
    // is pending.
    libraryScreenModel().removeSelection();
    EXPECT_EQ(libraryScreenModel().removalTitle(), u"Remove “b”?"_s);
    libraryScreenModel().cancelRemoval();

    // The last selected item leaves from outside the screen, and the mode stays on. Removal
    // confirmed in the dialog, by contrast, ends it once nothing is selected.
    library().remove({items[1]});
    EXPECT_EQ(libraryScreenModel().selectedCount(), 0);
    EXPECT_TRUE(libraryScreenModel().selecting());
}

TEST_F(LibraryScreenModelTest, RemovingThroughTheDialogStopsTheTrackAndEndsSelectionModeWhenNothingIsLeftSelected)
{
    // Only the first file needs real sound, as it has to play. The others are told apart by name
    // alone.
    library().importFiles({userFile(u"long.mp3"_s, "long-tone.mp3"), userFile(u"b.mp3"_s), userFile(u"v.mkv"_s),
                           userFile(u"keep.mp3"_s)});
    const MediaItem playing = item(u"long.mp3"_s);
    libraryScreenModel().open(playing);
    ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); }));
    // Opening a song queues all songs of the library; the video is left out, so four items give a
    // queue of three.
    ASSERT_EQ(engine().queue().size(), 3);

    libraryScreenModel().toggleSelecting();
    for (const char* name : {"long.mp3", "b.mp3", "v.mkv", "keep.mp3"})
        libraryScreenModel().handleTap(item(QString::fromLatin1(name)).id);
    // One row's own menu asks for one item while others stay selected.
    libraryScreenModel().requestRemoval(item(u"keep.mp3"_s).id);
    ASSERT_TRUE(libraryScreenModel().removing());
    EXPECT_EQ(libraryScreenModel().removalTitle(), u"Remove “keep”?"_s);
    libraryScreenModel().removePending();
    EXPECT_FALSE(libraryScreenModel().removing());
    EXPECT_TRUE(libraryScreenModel().selecting());
    // The removed item was one of the four selected, so three stay selected and the mode goes on.
    EXPECT_EQ(libraryScreenModel().selectedCount(), 3);

    libraryScreenModel().removeSelection();
    EXPECT_EQ(libraryScreenModel().removalTitle(), u"Remove 3 items?"_s) << "all kinds, not only the songs";
    libraryScreenModel().removePending();
    EXPECT_TRUE(library().items().isEmpty());
    // The playing song was among the removed items. The player must let go of it and of the queue,
    // or it would go on with items the library no longer has.
    EXPECT_FALSE(engine().currentItem().has_value());
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_TRUE(engine().queue().isEmpty());
    EXPECT_FALSE(libraryScreenModel().selecting());
    EXPECT_EQ(libraryScreenModel().selectedCount(), 0);

    // Cancelled, or with nothing pending, nothing goes.
    importNamed({u"c.mp3"_s});
    // Cancelling clears what is pending, so the confirmation that follows has nothing to act on.
    libraryScreenModel().requestRemoval(item(u"c.mp3"_s).id);
    libraryScreenModel().cancelRemoval();
    libraryScreenModel().removePending();
    // The list type is written out because empty braces alone could also mean an empty id, which
    // the other overload takes. An empty request can be shown and confirmed without removing
    // anything.
    libraryScreenModel().requestRemoval(QList<MediaItem>{});
    EXPECT_EQ(libraryScreenModel().removalTitle(), u"Remove 0 items?"_s);
    libraryScreenModel().removePending();
    EXPECT_EQ(library().items().size(), 1);
}

TEST_F(LibraryScreenModelTest, TheItemMenuOffersTheQueueAndPlaylistsForSongsOnly)
{
    const QList<MediaItem> items = importNamed({u"a.mp3"_s, u"v.mkv"_s, u"p.jpg"_s});
    const QStringList songMenu{u"Play Next"_s, u"Add to Queue"_s, u"Add to Playlist"_s, u"—"_s,
                               u"Show in File Manager"_s, u"Remove from Library"_s};
    const QStringList otherMenu{u"Show in File Manager"_s, u"Remove from Library"_s};
    // "Show in File Manager" is there for a single item and missing for several. The divider needs
    // song entries above it, so two items without a song get the removal entry alone, with no line
    // over it.
    const struct {
        QList<MediaItem> items;
        QStringList titles;
    } menus[] = {
        {{items[0]}, songMenu},
        {{items[1]}, otherMenu},
        {{items[2]}, otherMenu},
        {items, {u"Play Next"_s, u"Add to Queue"_s, u"Add to Playlist"_s, u"—"_s, u"Remove from Library"_s}},
        {{items[1], items[2]}, {u"Remove from Library"_s}},
    };
    for (const auto& [given, expected] : menus)
        EXPECT_EQ(titles(libraryScreenModel().itemMenu(given)), expected) << given.size();

    const QList<ItemMenuEntry> song = libraryScreenModel().itemMenu(QList<MediaItem>{items[0]});
    // One look for each entry of the song menu, in the same order; the divider is the fourth and
    // has no symbol. Removal alone is marked destructive.
    const struct {
        QString symbol;
        bool destructive;
    } looks[] = {{u"text.insert"_s, false}, {u"text.append"_s, false}, {u"music.note.list"_s, false},
                 {u""_s, false},            {u"folder"_s, false},      {u"trash"_s, true}};
    for (qsizetype position = 0; position < song.size(); ++position) {
        EXPECT_EQ(song[position].symbol, looks[position].symbol);
        EXPECT_EQ(song[position].destructive, looks[position].destructive);
    }
    EXPECT_EQ(titles(song[2].entries), QStringList{u"New Playlist…"_s}) << "no playlists: no divider either";

    library().createPlaylist(u"Mix 10"_s, {});
    library().createPlaylist(u"mix 2"_s, {});
    library().createPlaylist(u"Alpha"_s, {});
    // The entry at index 2 is "Add to Playlist", whose own entries form the submenu. Its playlists
    // come sorted by name, not in the order they were created.
    EXPECT_EQ(titles(libraryScreenModel().itemMenu(QList<MediaItem>{items[0]})[2].entries),
              (QStringList{u"New Playlist…"_s, u"—"_s, u"Alpha"_s, u"mix 2"_s, u"Mix 10"_s}));
    // A mixed list: the song entries act on the songs alone, removal on everything.
    const QList<ItemMenuEntry> mixed = libraryScreenModel().itemMenu(items);
    EXPECT_EQ(mixed[0].items, QList<MediaItem>{items[0]});
    // Index 2 of the submenu is the first playlist, after the entry for a new one and the divider.
    // Submenu entries carry the songs themselves, so the parent's list is not consulted.
    EXPECT_EQ(mixed[2].entries[2].items, QList<MediaItem>{items[0]});
    EXPECT_EQ(mixed.back().items, items);
}

TEST_F(LibraryScreenModelTest, MenuEntriesQueueAddToPlaylistsAndAskForRemoval)
{
    library().importFiles({userFile(u"long.mp3"_s, "long-tone.mp3"), userFile(u"tone.mp3"_s, "tone.mp3"),
                           userFile(u"v.mkv"_s)});
    const MediaItem song = item(u"tone.mp3"_s);
    // Builds the item's menu afresh and activates the matching entry through its variant form, the
    // way the screen hands it back. Only the top level is searched, and an action the menu does
    // not offer does nothing, so the checks after each call have to prove the effect.
    const auto perform = [&](const MediaItem& target, Action action) {
        for (const ItemMenuEntry& entry : libraryScreenModel().itemMenu(QList<MediaItem>{target})) {
            if (entry.action == action)
                libraryScreenModel().activate(entry.toVariant());
        }
    };

    // Nothing current: the song alone becomes the queue.
    perform(song, Action::addToQueue);
    // With no current track, adding to the queue also makes the song current, as there is nothing
    // for it to wait behind.
    EXPECT_EQ(engine().queue(), QList<MediaItem>{song});
    EXPECT_EQ(engine().currentItem(), song);
    libraryScreenModel().open(item(u"long.mp3"_s));
    // Opening the long song queued both songs. Play Next puts another copy right after the current
    // one and Add to Queue one more at the end, so the long song is followed by three copies: the
    // queue accepts a song more than once.
    perform(song, Action::playNext);
    perform(song, Action::addToQueue);
    EXPECT_EQ(engine().queue(), (QList<MediaItem>{item(u"long.mp3"_s), song, song, song}));
    EXPECT_EQ(engine().currentItem(), item(u"long.mp3"_s));

    // The menu entry only asks; the video becomes pending and stays in the library until the
    // dialog is confirmed.
    perform(item(u"v.mkv"_s), Action::removeFromLibrary);
    ASSERT_TRUE(libraryScreenModel().pendingRemoval().has_value());
    EXPECT_EQ(*libraryScreenModel().pendingRemoval(), QList<MediaItem>{item(u"v.mkv"_s)});

    const Playlist road = library().createPlaylist(u"Road"_s, {});
    libraryScreenModel().toggleSelecting();
    libraryScreenModel().handleTap(song.id);
    libraryScreenModel().handleTap(item(u"v.mkv"_s).id);
    const QVariantList menu = libraryScreenModel().selectionPlaylistMenu();
    // The entry for a new playlist, the divider and "Road". The indices used below rely on this,
    // so another size ends the test.
    ASSERT_EQ(menu.size(), 3);
    libraryScreenModel().activate(menu[2].toMap());
    // The video was selected too but is not added, since playlist entries carry the songs of the
    // selection.
    EXPECT_EQ(library().playlists()[0].itemIDs, QList<QUuid>{song.id}) << "the songs of the selection";
    EXPECT_TRUE(libraryScreenModel().selecting()) << "adding to a playlist keeps selection mode";
    EXPECT_EQ(road.id, library().playlists()[0].id);

    // The menu was taken before the last activation and still works, because its entries hold
    // their items rather than look up the selection again.
    libraryScreenModel().activate(menu[0].toMap());
    EXPECT_TRUE(libraryScreenModel().showingNewPlaylist());
    EXPECT_EQ(libraryScreenModel().newPlaylistItems(), QList<MediaItem>{song});
    libraryScreenModel().setNewPlaylistName(u"Drive"_s);
    libraryScreenModel().createPlaylist();
    EXPECT_FALSE(libraryScreenModel().showingNewPlaylist());
    EXPECT_EQ(library().playlists().back().name, u"Drive"_s);
    EXPECT_EQ(library().playlists().back().itemIDs, QList<QUuid>{song.id});
    // Unlike adding to an existing playlist, which left the mode on a few lines above.
    EXPECT_FALSE(libraryScreenModel().selecting()) << "a playlist made from the selection ends selection mode";
    EXPECT_EQ(libraryScreenModel().selectedCount(), 0);
}

TEST_F(LibraryScreenModelTest, NewPlaylistAlertCreatesUnderTheDefaultNameOrNothingWhenCancelled)
{
    libraryScreenModel().newEmptyPlaylist();
    EXPECT_TRUE(libraryScreenModel().showingNewPlaylist());
    // The field starts empty; the default name comes in when the playlist is created with nothing
    // typed.
    EXPECT_EQ(libraryScreenModel().newPlaylistName(), u""_s);
    libraryScreenModel().createPlaylist();
    ASSERT_EQ(library().playlists().size(), 1);
    EXPECT_EQ(library().playlists()[0].name, u"New Playlist"_s);
    EXPECT_TRUE(library().playlists()[0].itemIDs.isEmpty());

    // Cancelling must also forget the items, or the next playlist made from the alert could take
    // songs meant for this one.
    libraryScreenModel().beginNewPlaylist(importNamed({u"a.mp3"_s}));
    libraryScreenModel().setNewPlaylistName(u"Kept"_s);
    libraryScreenModel().cancelNewPlaylist();
    EXPECT_FALSE(libraryScreenModel().showingNewPlaylist());
    EXPECT_TRUE(libraryScreenModel().newPlaylistItems().isEmpty());
    EXPECT_EQ(library().playlists().size(), 1);
    // "Kept" was typed and cancelled above, so an empty field here shows that the old text did not
    // linger.
    libraryScreenModel().newEmptyPlaylist();
    EXPECT_EQ(libraryScreenModel().newPlaylistName(), u""_s) << "whoever opens the alert empties its field";
}

TEST_F(LibraryScreenModelTest, PlaylistsAreRenamedThroughTheAlertAndDeletedAtOnce)
{
    const QList<MediaItem> songs = importNamed({u"a.mp3"_s});
    const Playlist mix = library().createPlaylist(u"Mix"_s, songs);
    const Playlist road = library().createPlaylist(u"Road"_s, songs);
    EXPECT_TRUE(libraryScreenModel().hasPlaylists());
    EXPECT_EQ(libraryScreenModel().playlistRows()->rowCount(), 2);

    libraryScreenModel().beginRename(road.id);
    EXPECT_TRUE(libraryScreenModel().renaming());
    EXPECT_EQ(libraryScreenModel().renameText(), u"Road"_s);
    // The spaces around the name are there to be trimmed when the rename is confirmed.
    libraryScreenModel().setRenameText(u"  Alps "_s);
    libraryScreenModel().confirmRename();
    EXPECT_FALSE(libraryScreenModel().renaming());
    // The library keeps playlists in the order they were made, so the renamed one is still second.
    // The rows are sorted by name, so it moves to the front there: the same playlist is at index 1
    // here and in row 0 below.
    EXPECT_EQ(library().playlists()[1].name, u"Alps"_s);
    const PlaylistRows& playlistRows = *libraryScreenModel().playlistRows();
    EXPECT_EQ(playlistRows.data(playlistRows.index(0), PlaylistRows::nameRole), u"Alps"_s);

    // The text typed before cancelling must not reach the library.
    libraryScreenModel().beginRename(mix.id);
    libraryScreenModel().setRenameText(u"Other"_s);
    libraryScreenModel().cancelRename();
    EXPECT_EQ(library().playlists()[0].name, u"Mix"_s);

    libraryScreenModel().deletePlaylist(mix.id);
    EXPECT_EQ(names(library().playlists()), QStringList{u"Alps"_s});
    EXPECT_EQ(library().items(), songs) << "the playlist's items stay";
    // Makes the library write what it still holds back, so the file read next shows the deletion.
    library().flush();
    QFile stored(QDir(m_folders.dataFolder()).filePath(u"playlists.json"_s));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // A file that cannot be decoded counts as an empty list, which fails the comparison instead of
    // ending the test with an exception or reading an empty optional.
    EXPECT_EQ(names(decodePlaylists(stored.readAll()).value_or(QList<Playlist>())), QStringList{u"Alps"_s});
}

TEST_F(LibraryScreenModelTest, HeadsUpShowsThePlayersFailureBeforeTheLibrarysMessageAndDismissingClearsBoth)
{
    EXPECT_FALSE(libraryScreenModel().showingHeadsUp());
    // A text file is no media the library takes, so the import leaves a message behind, and that
    // message is what opens the heads-up.
    library().importFiles({userFile(u"notes.txt"_s)});
    ASSERT_TRUE(libraryScreenModel().showingHeadsUp());
    EXPECT_EQ(libraryScreenModel().headsUpMessage(), library().lastMessage());
    // Set while the library's message still stands, so the next check shows which of the two wins.
    engine().setErrorMessage(u"The sound output could not be started."_s);
    EXPECT_EQ(libraryScreenModel().headsUpMessage(), u"The sound output could not be started."_s);
    libraryScreenModel().dismissHeadsUp();
    EXPECT_FALSE(libraryScreenModel().showingHeadsUp());
    // Both must be null after one dismissal. If only the shown one were cleared, the library's
    // message would come up right behind the player's.
    EXPECT_TRUE(library().lastMessage().isNull());
    EXPECT_TRUE(engine().errorMessage().isNull());
}

TEST_F(LibraryScreenModelTest, PickedFilesAreImportedTogetherAndFoldersBecomePlaylistsInOrderWhenTheirWalksEnd)
{
    userFile(u"Road/b.mp3"_s);
    userFile(u"Road/a.flac"_s);
    userFile(u"Alps/c.mp3"_s);
    userFile(u"Empty/photo.jpg"_s);
    // Counts finished folder walks. Folders are walked after importURLs has returned, so the test
    // has to wait for the signals before it looks at playlists.
    int walked = 0;
    QObject::connect(&library(), &MediaLibrary::folderImportFinished, &libraryScreenModel(), [&walked] { ++walked; });
    // Files and folders are mixed on purpose: the playlists must follow the order in which the
    // folders were handed over, and the single files must not wait for the walks.
    library().importURLs({userFile(u"one.mp3"_s), userFolder(u"Road"_s), userFile(u"two.mkv"_s), userFolder(u"Alps"_s),
                           userFile(u"three.jpg"_s)});
    ASSERT_TRUE(waitUntil([&] { return walked == 2; }));
    EXPECT_EQ(names(library().playlists()), (QStringList{u"Road"_s, u"Alps"_s}));
    EXPECT_EQ(library().items(library().playlists()[0]).size(), 2);
    QStringList imported;
    for (const MediaItem& added : library().items())
        imported.append(added.displayName);
    // The three picked files come first, in their own order, although folders stood between them.
    // The songs of each folder follow, sorted by name: a.flac before b.mp3, which was written
    // first.
    EXPECT_EQ(imported, (QStringList{u"one.mp3"_s, u"two.mkv"_s, u"three.jpg"_s, u"a.flac"_s, u"b.mp3"_s, u"c.mp3"_s}));
    EXPECT_EQ(libraryScreenModel().filter(), LibraryFilter::playlists) << "the new playlists are in view";

    // A folder without songs makes no playlist and leaves the segment alone; its message is shown.
    libraryScreenModel().setFilter(LibraryFilter::video);
    library().importURLs({userFolder(u"Empty"_s)});
    // The counter runs on from the two walks above, so 3 means that the walk of this folder has
    // ended, even though it made nothing.
    ASSERT_TRUE(waitUntil([&] { return walked == 3; }));
    EXPECT_EQ(libraryScreenModel().filter(), LibraryFilter::video);
    EXPECT_EQ(library().playlists().size(), 2);
    EXPECT_EQ(libraryScreenModel().headsUpMessage(), u"No audio files were found in “Empty”."_s);

    // A path ending in a slash is a folder without asking the file system (this one does not exist).
    EXPECT_TRUE(MediaLibrary::isFolder(QUrl::fromLocalFile(m_user.filePath(u"Gone/"_s))));
    // The same missing path without the slash has to be looked up, and what does not exist is not
    // a folder.
    EXPECT_FALSE(MediaLibrary::isFolder(QUrl::fromLocalFile(m_user.filePath(u"Gone"_s))));
    EXPECT_TRUE(MediaLibrary::isFolder(userFolder(u"Road"_s)));
    EXPECT_FALSE(MediaLibrary::isFolder(userFile(u"Road/c.mp3"_s)));
}

TEST_F(LibraryScreenModelTest, DropsAreTakenWhenTheyHoldLocalFiles)
{
    EXPECT_FALSE(libraryScreenModel().handleDrop({}));
    // A drop with nothing local in it is declined, and the library stays empty.
    EXPECT_FALSE(libraryScreenModel().handleDrop({QUrl(u"https://example.org/song.mp3"_s)}));
    EXPECT_TRUE(library().items().isEmpty());
    // One local file is enough for the drop to be accepted. The web address beside it is passed
    // over rather than spoiling the import.
    EXPECT_TRUE(libraryScreenModel().handleDrop({QUrl(u"https://example.org/song.mp3"_s), userFile(u"song.mp3"_s)}));
    EXPECT_EQ(visibleNames(), QStringList{u"song.mp3"_s});
}

TEST_F(LibraryScreenModelTest, AnOpenedFileIsImportedOnceAndItsOwnItemOpens)
{
    // Songs that play on through the folder walk at the end, however long it takes.
    const QUrl first = userFile(u"Road/song.mp3"_s, "long-tone.mp3");
    // Same file name in another folder, so the name cannot tell the two items apart. The checks
    // below compare resolved addresses and ids instead.
    const QUrl second = userFile(u"Alps/song.mp3"_s, "long-tone.mp3");
    library().importFiles({userFile(u"other.mp3"_s, "tone.mp3")});

    app().navigator().openURLs({first});
    ASSERT_EQ(library().items().size(), 2);
    // other.mp3 was imported first and is item 0, so the opened file is item 1. The queue still
    // starts from the whole list of songs, not from this file alone.
    EXPECT_EQ(engine().currentItem(), library().items()[1]);
    EXPECT_EQ(engine().queue(), library().items(MediaKind::audio)) << "every song, from the opened one";
    EXPECT_TRUE(libraryScreenModel().showingNowPlaying());

    // Another file of the same name is another item: it is the one that opens.
    app().navigator().openURLs({second});
    ASSERT_EQ(library().items().size(), 3);
    EXPECT_EQ(engine().currentItem()->resolvedURL(), second);

    // Opened again, the first one adds nothing and opens its existing item.
    app().navigator().openURLs({first});
    EXPECT_EQ(library().items().size(), 3);
    EXPECT_EQ(engine().currentItem()->resolvedURL(), first);
    // The id matches the item made by the first opening, which shows that it was reused and not
    // replaced by a new item for the same file.
    EXPECT_EQ(engine().currentItem()->id, library().items()[1].id);

    // A folder becomes a playlist when its walk ends, and nothing opens.
    userFile(u"Mix/x.mp3"_s);
    bool walked = false;
    QObject::connect(&library(), &MediaLibrary::folderImportFinished, &libraryScreenModel(), [&walked] { walked = true; });
    // A folder handed over this way goes through the same walk as a picked one, so the playlist is
    // checked after the signal.
    app().navigator().openURLs({userFolder(u"Mix"_s)});
    ASSERT_TRUE(waitUntil([&] { return walked; }));
    EXPECT_EQ(names(library().playlists()), QStringList{u"Mix"_s});
    EXPECT_EQ(libraryScreenModel().filter(), LibraryFilter::playlists);
    // The song from before is still current: importing the folder did not touch the player.
    EXPECT_EQ(engine().currentItem()->resolvedURL(), first);
}

// What "Open with" on a selection of files hands over.
TEST_F(LibraryScreenModelTest, ASelectionHandedOverIsOneChangeOfTheLibraryAndItsFirstFileOpens)
{
    // Already in the library before the hand-over, so it takes index 0 and moves each selected
    // file one place back: file 0 is item 1, file 5 is item 6.
    library().importFiles({userFile(u"earlier.mp3"_s, "tone.mp3")});
    QList<QUrl> selection;
    for (int index = 0; index < 30; ++index)
        selection.append(userFile(u"Selection/%1.mp3"_s.arg(index, 2, 10, QChar(u'0')), "tone.mp3"));
    // Connected after the earlier import, so the counts cover the hand-over alone.
    QSignalSpy itemsChanged(&library(), &MediaLibrary::itemsChanged);
    QSignalSpy rowsReset(libraryScreenModel().rows(), &QAbstractItemModel::modelReset);
    QSignalSpy rowsInserted(libraryScreenModel().rows(), &QAbstractItemModel::rowsInserted);

    app().navigator().openURLs(selection);
    EXPECT_EQ(itemsChanged.size(), 1) << "one change of the items, saved once";
    EXPECT_EQ(rowsReset.size(), 0);
    // Thirty new rows in a single announcement; one insertion per file would make a view lay
    // itself out thirty times.
    EXPECT_EQ(rowsInserted.size(), 1) << "the new rows join the others at once";
    ASSERT_EQ(library().items().size(), 31);
    EXPECT_EQ(libraryScreenModel().visibleItems(), library().items());
    EXPECT_EQ(engine().currentItem(), library().items()[1]) << "the first file of the selection opens";
    EXPECT_EQ(engine().queue(), library().items(MediaKind::audio)) << "and the others follow it";
    EXPECT_TRUE(libraryScreenModel().showingNowPlaying());
    // The write may still be pending, so it is forced before the file is compared with the items
    // in memory.
    library().flush();
    QFile stored(QDir(m_folders.dataFolder()).filePath(u"library.json"_s));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(decodeItems(stored.readAll()), library().items());

    // A file the library does not take is passed over; one it holds already opens as it is.
    app().navigator().openURLs({userFile(u"notes.txt"_s), selection[5], selection[6]});
    // Still the one change from before: the text file is refused and the other two are known, so
    // nothing is added.
    EXPECT_EQ(itemsChanged.size(), 1);
    // Item 6 is selection[5], the first handed file that the library has. The refused file ahead
    // of it does not stop the opening, and selection[6] does not take its place.
    EXPECT_EQ(engine().currentItem(), library().items()[6]);
}

TEST_F(LibraryScreenModelTest, OneMessageNamesTheHandedFilesThatCannotBeFound)
{
    const QUrl song = userFile(u"song.wav"_s, "tone.wav");
    QList<QUrl> handed;
    // Addresses of files that were never created, under the temporary folder.
    for (const QString& name : {u"ghost1"_s, u"ghost2"_s, u"ghost3"_s})
        handed.append(QUrl::fromLocalFile(m_user.filePath(name)));
    // The missing files stand before the good one, so the test shows that they neither block its
    // import nor keep it from opening. They share one message instead of each replacing the last.
    app().navigator().openURLs(handed + QList<QUrl>{song});
    EXPECT_EQ(library().lastMessage(), u"3 files can't be found (“ghost1”, “ghost2”, “ghost3”)."_s);
    ASSERT_EQ(library().items().size(), 1);
    EXPECT_EQ(engine().currentItem(), library().items()[0]);
}

TEST_F(LibraryScreenModelTest, AVideoPausesTheMusicAndOpensInTheVideoWindow)
{
    library().importFiles({userFile(u"long.mp3"_s, "long-tone.mp3"), userFile(u"clip.mp4"_s, "clip.mp4")});
    libraryScreenModel().open(item(u"long.mp3"_s));
    ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); }));
    bool pausedFirst = false;
    // Samples the player at the moment the video window receives its item. Looking after open()
    // has returned would show that the music is paused, but not that it was paused before the
    // video came in.
    QObject::connect(&app().videoWindow(), &VideoWindowModel::itemChanged, [&] { pausedFirst = !engine().isPlaying(); });

    libraryScreenModel().open(item(u"clip.mp4"_s));
    EXPECT_TRUE(pausedFirst);
    EXPECT_EQ(app().videoWindow().item(), item(u"clip.mp4"_s));
    // Ends the test when there is no such window, as the next line calls a method on it.
    ASSERT_NE(app().windows().window(u"video"_s), nullptr);
    EXPECT_TRUE(app().windows().window(u"video"_s)->isVisible());
}

TEST_F(LibraryScreenModelTest, APhotoOpensThePhotosWindowAtItsPlaceAmongAllPhotosEveryTimeAfresh)
{
    const QList<MediaItem> items = importNamed({u"1.jpg"_s, u"a.mp3"_s, u"2.png"_s, u"v.mkv"_s, u"3.jpg"_s});
    libraryScreenModel().setFilter(LibraryFilter::photos);
    libraryScreenModel().handleTap(items[4].id);
    ASSERT_TRUE(app().photoWindow().selection().has_value());
    // A copy, because the next opening replaces the window's selection and the old id is needed
    // for comparison.
    const PhotoWindowSelection first = *app().photoWindow().selection();
    // 3.jpg is the fifth item but the third photo. The song and the video are left out of the list
    // the window pages through, which gives index 2.
    EXPECT_EQ(first.index, 2);
    EXPECT_EQ(first.photos, (QList<MediaItem>{items[0], items[2], items[4]}));
    ASSERT_NE(app().windows().window(u"photos"_s), nullptr);

    libraryScreenModel().open(items[4]);
    EXPECT_NE(app().photoWindow().selection()->id, first.id) << "the same photo again starts the window over";
    // A photo the library no longer has opens nothing.
    const MediaItem gone = named(u"gone.jpg"_s, MediaKind::image);
    // An unchanged id shows that the unknown photo neither opened nor cleared what the window
    // already has.
    const QUuid current = app().photoWindow().selection()->id;
    libraryScreenModel().open(gone);
    EXPECT_EQ(app().photoWindow().selection()->id, current);
}

TEST_F(LibraryScreenModelTest, TheLibraryLooksForGoneCopiesWhenTheWindowBecomesActiveAgain)
{
    // An item without a bookmark that names a file in the documents folder: the library's own
    // copy. Writing it to the store by hand gives the test such an item without an import.
    const MediaItem copy{QUuid::createUuid(), u"copy.mp3"_s, MediaKind::audio, std::nullopt, u"copy.mp3"_s, 0};
    ASSERT_TRUE(QDir().mkpath(m_folders.dataFolder()));
    QFile stored(QDir(m_folders.dataFolder()).filePath(u"library.json"_s));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(encodeItems({copy}).value());
    // Closed before the player is rebuilt, so that the whole text is in the file when the library
    // reads it.
    stored.close();
    // An empty file is enough, as the library has to find the copy and not play it.
    QFile(documentsPath(u"copy.mp3"_s)).open(QIODevice::WriteOnly);
    // The library made in SetUp loaded before this file was written; a new player is needed to
    // read it.
    makeApp();
    ASSERT_EQ(library().items().size(), 1);

    // Deleted behind the library's back, so the item stays until something makes the library look.
    ASSERT_TRUE(QFile::remove(documentsPath(u"copy.mp3"_s)));
    libraryScreenModel().sceneActivated();
    EXPECT_EQ(library().items().size(), 1) << "the first activation is the window's first appearance";
    // From the second activation on the model has the library check its copies, and the item whose
    // file is gone is dropped.
    libraryScreenModel().sceneActivated();
    EXPECT_TRUE(library().items().isEmpty());
}

TEST_F(LibraryScreenModelTest, WithoutAFileManagerOnTheBusTheFilesFolderOpens)
{
    // Records the locations handed to the desktop. The fixture has unset the session bus address,
    // as this class does not ask for a bus, so the request falls back to opening the folder.
    const OpenedLocations desktop;
    library().importFiles({userFile(u"Road/song.mp3"_s)});
    libraryScreenModel().showInFileManager(item(u"song.mp3"_s));
    // The folder that holds the file, not the file itself, which would start whatever application
    // plays it.
    EXPECT_EQ(desktop.opened, QList<QUrl>{userFolder(u"Road"_s)});

    // A file that cannot be found is shown nowhere.
    MediaItem lost = item(u"song.mp3"_s);
    // Changes a local copy of the item, not the library's. The bytes resolve to no file, so there
    // is no folder to open and the count stays at the one from before.
    lost.bookmark = QByteArray("not a bookmark");
    libraryScreenModel().showInFileManager(lost);
    EXPECT_EQ(desktop.opened.size(), 1);
}

} // namespace
} // namespace zivo::test
