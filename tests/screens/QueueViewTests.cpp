/*
 * Drives the queue screen as a user would, with clicks, drags and keys, and checks the result on
 * both sides: the player engine's queue and the rows drawn for it. A typical test imports sound
 * files, starts them with play, calls showQueue and then compares rows, markers and queue order.
 * The row helpers look up the shown list, so they need showQueue first, while queueNames and
 * queueRows read the engine alone. One test leaves the screen out and feeds engine changes
 * straight to a QueueModel. Engine changes that follow later than the input are awaited with
 * waitUntil rather than read at once.
 */
#include "tests/app/QStringPrinter.h"
#include "tests/screens/PlaybackScreenTest.h"
#include "tests/screens/TrackListScreen.h"
#include "tests/support/CheckedModel.h"

#include "ZIVOPlayer/Screens/QueueModel.h"
#include "ZIVOPlayer/Style/Theme.h"

#include <QSignalSpy>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

const QString queueView = uR"(
    import QtQuick
    import ZIVOPlayer
    QueueView {}
)"_s;

// Fixture that shows the queue screen and reads it back by row index. Indexes are positions in the
// queue, not identities of tracks: the same track may stand in several rows, and a row's index
// changes when one above it goes.
class Queue : public zivo::test::PlaybackScreenTest {
protected:
    // Call it once the queue has the state the test wants to see first, since the spy and the
    // model checker watch only from here on. The order inside matters too: the view must exist
    // before its signal can be spied on or its list found.
    QQuickItem* showQueue()
    {
        QQuickItem* view = show(queueView, models({420, 440}), {420, 440});
        // The view is known here only as a QQuickItem, which has no such signal in C++, so the spy
        // must name it by the string form.
        dismissed = std::make_unique<QSignalSpy>(view, SIGNAL(dismissed()));
        // The list's model property comes back as a plain QObject pointer and is cast to the item
        // model that the checker needs.
        checked.emplace(qobject_cast<QAbstractItemModel*>(find("queue")->property("model").value<QObject*>()));
        return view;
    }

    // Looked up anew at each call, so the map matches the list as it is now. A pointer kept from
    // an earlier call may stand for a row that has since moved or gone.
    std::map<int, QQuickItem*> rows() const { return zivo::test::listRows(find("queue")); }
    // Throws std::out_of_range when the list has no item for that index, so a missing row fails
    // the test instead of giving null.
    QQuickItem* row(int index) const { return rows().at(index); }
    QString title(int index) const { return row(index)->property("title").toString(); }
    // isVisible is the effective visibility: a marker inside a hidden parent counts as not marked.
    // The marker item has to exist in the row even when it is not shown, because the pointer is
    // used unchecked.
    bool marked(int index) const { return row(index)->findChild<QQuickItem*>(u"playingMarker"_s)->isVisible(); }
    // Gives file names with their extension. Row titles drop it, so tone.wav and tone.flac both
    // read "tone" on screen, and only these names can tell the two apart when the order is
    // checked.
    QStringList queueNames() const
    {
        QStringList names;
        for (const zivo::MediaItem& item : m_engine->queue())
            names.append(item.displayName);
        return names;
    }

    // Gives the list the keyboard with that row selected.
    void select(int index)
    {
        // The index is set before the focus, so the next key press already acts on the chosen row.
        find("queue")->setProperty("currentIndex", index);
        find("queue")->forceActiveFocus();
    }

    // A button of the "New Playlist" alert: 0 cancels, 1 creates.
    QQuickItem* alertButton(int index) const
    {
        // The buttons sit in the dialog's footer, so the search starts there and goes through the
        // drawn items, which finds buttons that have no parent object. The result is null if there
        // is no such button.
        auto* footer = find<QObject>("newPlaylist")->property("footer").value<QQuickItem*>();
        return qobject_cast<QQuickItem*>(zivo::test::findShown(footer, u"alertButton%1"_s.arg(index)));
    }

    // What trackRows should give for the player's queue.
    QStringList queueRows() const
    {
        // With tone.wav and tone.flac queued and index 1 current this gives "tone.wav", "tone.flac
        // *". Without a current track no entry gets the star.
        QStringList rows = queueNames();
        if (const auto current = m_engine->currentIndex())
            rows[*current] += u" *"_s;
        return rows;
    }

    std::unique_ptr<QSignalSpy> dismissed;
    // The shown list's rows, under Qt's model tester for the whole test.
    std::optional<zivo::test::CheckedModel> checked;
};

TEST_F(Queue, ListsTheQueueWithTheCurrentTrackMarked)
{
    const auto items = imported({"tone.wav", "tone.flac", "long-tone.mp3"});
    // Four rows from three tracks: tone.wav stands at 0 and 3, and long-tone.mp3 at 2 is current.
    play(items + QList{items[0]}, 2);
    showQueue();
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(title(0), u"tone"_s);
    EXPECT_EQ(title(2), u"long-tone"_s);
    EXPECT_EQ(title(3), u"tone"_s);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(marked(index), index == 2) << index;
    // The marker's icon tells playing from paused, and it has to change in the row already shown,
    // without the list being built again.
    EXPECT_EQ(row(2)->findChild<QQuickItem*>(u"playingMarker"_s)->property("name").toString(), u"speaker.wave.2.fill"_s);
    engine().pause();
    EXPECT_EQ(row(2)->findChild<QQuickItem*>(u"playingMarker"_s)->property("name").toString(), u"speaker.fill"_s);
    EXPECT_TRUE(find("saveAsPlaylist")->isEnabled());

    click(find("done"));
    EXPECT_EQ(dismissed->count(), 1);
}

TEST_F(Queue, TheCurrentRowCannotBeRemovedAndOthersGoWithoutStoppingIt)
{
    const auto items = imported({"tone.wav", "tone.flac", "long-tone.mp3"});
    play(items, 2);
    showQueue();
    EXPECT_FALSE(row(2)->property("deletable").toBool());
    EXPECT_FALSE(row(2)->property("swipeable").toBool());
    // The key is tried as well as the properties: the current row can be selected, but Delete on
    // it must leave all three tracks.
    select(2);
    key(Qt::Key_Delete);
    EXPECT_EQ(engine().queue().size(), 3);

    // A row above the current one: the same track stays current, playing, and the rows renumber.
    select(0);
    key(Qt::Key_Delete);
    EXPECT_EQ(queueNames(), (QStringList{u"tone.flac"_s, u"long-tone.mp3"_s}));
    // The current track was at 2, and with row 0 gone it is at 1. After the swipe below it is at
    // 0.
    EXPECT_EQ(engine().currentIndex(), 1);
    EXPECT_TRUE(engine().isPlaying());
    EXPECT_TRUE(marked(1));

    // Swiped away to the left.
    const QQuickItem* first = row(0);
    ASSERT_TRUE(first->property("swipeable").toBool());
    drag(centreOf(first), centreOf(first) - QPoint(int(first->width() * 0.8), 0), 12);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return engine().queue().size() == 1; }));
    EXPECT_EQ(queueNames(), QStringList{u"long-tone.mp3"_s});
    EXPECT_EQ(engine().currentIndex(), 0);
    EXPECT_TRUE(engine().isPlaying());
}

// Holds a swipe half way, looks at the picture while the button is still down, then lets go too
// early for a removal.
TEST_F(Queue, AShortSwipeShowsTheDeleteActionOnlyInTheRoomTheRowLeaves)
{
    const auto items = imported({"long-tone.mp3", "tone.wav"});
    play(items);
    showQueue();
    QQuickItem* other = row(1);
    const QPoint start = centreOf(other);
    QTest::mousePress(&window(), Qt::LeftButton, {}, start);
    // Six moves of 6 pixels bring the pointer 36 to the left. The row may lag behind the pointer,
    // so the test asks only for an offset beyond -20.
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(&window(), start - QPoint(step * 6, 0));
    ASSERT_LT(other->property("swipeOffset").toReal(), -20);
    const QImage image = grab();
    const qreal width = other->width();
    const QColor red = QColor::fromRgbF(1, 0.28f, 0.25f);
    // With more than 20 pixels uncovered at the right edge, a point 14 from that edge lies in the
    // red strip. The point 80 from the edge is still on the row, as the pointer went only 36.
    EXPECT_TRUE(near(colourAt(image, other, {width - 14, 4}), red));
    EXPECT_FALSE(near(colourAt(image, other, {width - 80, 4}), red, 60)) << "the row itself is not red";
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, start - QPoint(36, 0));
    EXPECT_EQ(engine().queue().size(), 2);
}

TEST_F(Queue, AClickPlaysThatRowFromItsStartAlsoTheCurrentOne)
{
    const auto items = imported({"long-tone.mp3", "tone.flac"});
    play(items);
    showQueue();
    click(row(1));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().currentIndex() == 1 && engine().isPlaying(); }));
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(0));

    click(row(0));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().currentIndex() == 0 && engine().isPlaying(); }));
    // The position must first get past 0.3. Only then does a position below 0.3 after the next
    // click prove a restart, and not just a track that had barely begun.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().position() > 0.3; }));
    click(row(0));
    EXPECT_TRUE(zivo::test::waitUntil([&] { return engine().position() < 0.3 && engine().isPlaying(); }))
        << "the current track starts again";
}

TEST_F(Queue, ADragAcrossTheCurrentRowLeavesItsTrackPlaying)
{
    const auto items = imported({"long-tone.mp3", "tone.flac"});
    play(items);
    showQueue();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().position() > 0.3; }));
    const QQuickItem* current = row(0);
    const int width = int(current->width());
    // The current row cannot be swiped: a drag along it either way, or slanting, is no click.
    for (const QPoint by : {QPoint(-width / 3, 0), QPoint(width / 3, 0), QPoint(-width / 2, 4)}) {
        // Taken anew before each drag. It is already above 0.3, so a track that went back to its
        // start would show a smaller position afterwards.
        const double before = engine().position();
        drag(centreOf(current), centreOf(current) + by, 12);
        EXPECT_FALSE(engine().isLoading()) << by.x();
        EXPECT_GE(engine().position(), before) << by.x() << ": the track started again";
        EXPECT_EQ(engine().currentIndex(), 0);
        EXPECT_TRUE(engine().isPlaying());
    }
}

TEST_F(Queue, DraggingARowByItsHandleMovesItAndTheCurrentTrackStaysCurrent)
{
    const auto items = imported({"tone.wav", "tone.flac", "long-tone.mp3"});
    play(items, 2);
    showQueue();
    // The current track, two rows up: it keeps playing, marked at its new place.
    const QQuickItem* handle = row(2)->findChild<QQuickItem*>(u"dragHandle"_s);
    const int rowHeight = int(row(2)->height());
    // Two row heights up takes the row from index 2 to 0, and the two tone tracks each slide down
    // by one.
    drag(centreOf(handle), centreOf(handle) - QPoint(0, 2 * rowHeight));
    EXPECT_EQ(queueNames(), (QStringList{u"long-tone.mp3"_s, u"tone.wav"_s, u"tone.flac"_s}));
    EXPECT_EQ(engine().currentIndex(), 0);
    EXPECT_TRUE(engine().isPlaying());
    EXPECT_TRUE(marked(0));

    // A row down by one.
    const QQuickItem* second = row(1)->findChild<QQuickItem*>(u"dragHandle"_s);
    drag(centreOf(second), centreOf(second) + QPoint(0, rowHeight));
    EXPECT_EQ(queueNames(), (QStringList{u"long-tone.mp3"_s, u"tone.flac"_s, u"tone.wav"_s}));
    // The list's dragFrom is back at -1 once the row is dropped, so no drag is left half done.
    EXPECT_EQ(find("queue")->property("dragFrom").toInt(), -1);
}

// Checks the model without a screen: after each change the rows it announced, the rows it holds
// and the engine's queue must agree.
TEST_F(Queue, ItsRowsFollowEveryChangeOfTheQueueWithinTheRulesOfAModel)
{
    const auto items = imported({"tone.wav", "tone.flac", "long-tone.mp3"});
    zivo::QueueModel queue;
    queue.setEngine(&engine());
    zivo::test::CheckedModel checkedRows(queue.tracks());
    QSignalSpy resets(queue.tracks(), &QAbstractItemModel::modelReset);
    // The steps build on each other, so their order counts. The queue starts with three tracks and
    // has five after the next two steps, which is why 5 means the end in the later move. The
    // lambdas capture by reference and run one at a time, so the current index and item are read
    // when their step comes, not when the table is made.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a queue from nothing", [&] { engine().play(items, items[1].id); }},
        {"a track added at the end", [&] { engine().addToQueue({items[0]}); }},
        {"a track to play next", [&] { engine().playNext({items[2]}); }},
        {"a row moved down past the current one", [&] { engine().moveInQueue({0}, 3); }},
        {"the current row moved to the end", [&] { engine().moveInQueue({*engine().currentIndex()}, 5); }},
        {"a row removed", [&] { engine().removeFromQueue({2}); }},
        {"another row made current", [&] { engine().playAt(0); }},
        {"the current track gone from the library", [&] { engine().removeItems({engine().currentItem()->id}); }},
        {"a new queue in place of the old", [&] { engine().play(items, items[0].id); }},
        {"every track gone from the library", [&] { engine().removeItems({items[0].id, items[1].id, items[2].id}); }},
    };
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        make();
        checkedRows.checkAnnouncedRows();
        EXPECT_EQ(zivo::test::trackRows(*queue.tracks()), queueRows());
        // The spy is never cleared, so one reset fails its own step and the ones after it. The
        // first failing trace names the culprit.
        EXPECT_EQ(resets.size(), 0) << "a reset makes every row anew, at the top of the list";
    }
    EXPECT_EQ(queue.tracks()->rowCount(), 0);
}

TEST_F(Queue, ChangesOfALongQueueLeaveTheListWhereItWasScrolled)
{
    const auto items = imported({"long-tone.mp3", "tone.wav", "tone.flac"});
    QList<zivo::MediaItem> queue;
    // Twelve rounds of three tracks make 36 rows, far more than the view's height can show.
    for (int round = 0; round < 12; ++round)
        queue += items;
    play(queue);
    showQueue();
    QQuickItem* list = find("queue");
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 15), Q_ARG(int, 1));
    const qreal scrolled = list->property("contentY").toReal();
    // A list still at the top would pass even if each change threw it back there, so it must
    // really be scrolled.
    ASSERT_GT(scrolled, 0);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a row below removed", [&] { engine().removeFromQueue({20}); }},
        {"a row below moved", [&] { engine().moveInQueue({25}, 18); }},
        {"a track added", [&] { engine().addToQueue({items[1]}); }},
        {"another row made current", [&] { engine().playAt(17); }},
    };
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        make();
        // Lets the list take in the change before its position is read, as a late jump would
        // otherwise be missed.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->property("contentY").toReal(), scrolled);
    }
}

// The rows of one track side by side look alike to the list: whichever is swiped away, the one left
// shows shut.
TEST_F(Queue, ARowSwipedAwayBesideARowOfTheSameTrackLeavesThatRowShut)
{
    const auto items = imported({"long-tone.mp3", "tone.wav"});
    play({items[0], items[1], items[1]});
    showQueue();
    // Rows 1 and 2 are the same track. The first round swipes the upper one away and the second
    // round the lower one.
    for (const int swiped : {1, 2}) {
        SCOPED_TRACE(swiped);
        grab();
        const QQuickItem* gone = row(swiped);
        drag(centreOf(gone), centreOf(gone) - QPoint(int(gone->width() * 0.8), 0), 12);
        ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().queue().size() == 2; }));
        grab();
        ASSERT_EQ(rows().size(), 2u);
        EXPECT_EQ(row(1)->property("swipeOffset").toReal(), 0);
        // Puts the removed track back at the end, so the next round again starts with three rows
        // and the twins at 1 and 2.
        engine().addToQueue({items[1]});
    }
}

TEST_F(Queue, AnEmptyQueueCannotBeSaved)
{
    // Nothing was played before, so the screen opens on an empty queue: saving is off, but the
    // sheet can still be closed.
    showQueue();
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(find("saveAsPlaylist")->isEnabled());
    EXPECT_TRUE(find("done")->isEnabled());
}

TEST_F(Queue, WithoutACurrentTrackRemovalsAndMovesChangeNothing)
{
    const auto items = imported({"long-tone.mp3", "tone.wav", "tone.flac"});
    play(items);
    // The library drops the playing item: playback stops and nothing is current.
    engine().removeItems({items[0].id});
    // The rest relies on this state: two tracks left in the queue and no current one.
    ASSERT_EQ(engine().currentIndex(), std::nullopt);
    showQueue();
    ASSERT_EQ(rows().size(), 2u);
    select(0);
    key(Qt::Key_Delete);
    const QQuickItem* handle = row(0)->findChild<QQuickItem*>(u"dragHandle"_s);
    drag(centreOf(handle), centreOf(handle) + QPoint(0, int(row(0)->height())));
    // File names are compared because both rows have the title "tone", so a swap would not show in
    // the titles.
    EXPECT_EQ(queueNames(), (QStringList{u"tone.wav"_s, u"tone.flac"_s}));
    EXPECT_EQ(title(0), u"tone"_s);
    EXPECT_FALSE(marked(0));
}

TEST_F(Queue, SavesTheWholeQueueAsANewPlaylist)
{
    const auto items = imported({"tone.wav", "long-tone.mp3"});
    // The queue is tone.wav, long-tone.mp3, tone.wav with the middle one current. The saved list
    // must therefore hold a track before the current one and keep the repeated track twice.
    play(items + QList{items[0]}, 1);
    showQueue();
    auto* dialog = find<QObject>("newPlaylist");
    // The dialog and its field are found before the dialog is first opened, and the same two
    // objects serve each opening below.
    auto* name = find<QQuickItem>("alertField");
    ASSERT_NE(name, nullptr);

    // Cancel leaves the library as it was.
    click(find("saveAsPlaylist"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return dialog->property("opened").toBool(); }));
    click(alertButton(0));
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_TRUE(library().playlists().isEmpty());

    // Only spaces: the default name. The field starts empty each time.
    name->setProperty("text", u"left over"_s);
    click(find("saveAsPlaylist"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(name->property("text").toString(), QString());
    name->forceActiveFocus();
    type(u"   "_s);
    click(alertButton(1));
    ASSERT_EQ(library().playlists().size(), 1);
    // Kept as a copy, so it does not depend on the library's list, which grows later in the test.
    const zivo::Playlist saved = library().playlists().front();
    EXPECT_EQ(saved.name, u"New Playlist"_s);
    EXPECT_EQ(saved.itemIDs, (QList{items[0].id, items[1].id, items[0].id})) << "the tracks before the current one too";
    EXPECT_EQ(dismissed->count(), 0) << "the sheet stays open";

    // Return in the field creates, with the name typed; Escape cancels.
    click(find("saveAsPlaylist"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return dialog->property("opened").toBool(); }));
    name->forceActiveFocus();
    type(u"Evening"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(library().playlists().size(), 2);
    EXPECT_EQ(library().playlists().back().name, u"Evening"_s);
    click(find("saveAsPlaylist"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return dialog->property("opened").toBool(); }));
    key(Qt::Key_Escape);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(library().playlists().size(), 2);
}

TEST_F(Queue, TheSaveDialogIsTheAppsAlertAndItsFieldTakesTheKeysEachTimeItOpens)
{
    const auto items = imported({"tone.wav", "long-tone.mp3"});
    play(items);
    showQueue();
    auto* dialog = find<QObject>("newPlaylist");
    const auto* name = find<QQuickItem>("alertField");
    ASSERT_NE(name, nullptr);
    // Clicks the save button and waits for "opened", which a Qt popup sets only when its opening
    // transition is over, so keys and clicks that follow meet a dialog that is ready.
    const auto open = [&] {
        click(find("saveAsPlaylist"));
        return zivo::test::waitUntil([&] { return dialog->property("opened").toBool(); });
    };

    ASSERT_TRUE(open());
    // QML gives its types generated class names, the type's name with a suffix, so only the
    // beginning can be compared.
    EXPECT_TRUE(QString::fromLatin1(dialog->metaObject()->className()).startsWith(u"AlertDialog"_s));
    // The alert's dark card, not the style's own dialog.
    const auto* card = dialog->property("background").value<QQuickItem*>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(near(colourAt(grab(), card, {8, card->height() / 2}), zivo::Theme::white(0.17), 4));

    // Cancelled, then opened again: typing and Return go to the field.
    EXPECT_TRUE(name->hasActiveFocus());
    click(alertButton(0));
    // "visible" turns false only after the closing transition, so the second opening starts from a
    // fully closed dialog.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return !dialog->property("visible").toBool(); }));
    ASSERT_TRUE(open());
    EXPECT_TRUE(name->hasActiveFocus());
    type(u"Night"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(library().playlists().size(), 1);
    EXPECT_EQ(library().playlists().front().name, u"Night"_s);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

TEST_F(Queue, TheSaveButtonsTooltipIsTheAppsDarkTipAndLegible)
{
    play(imported({"tone.wav"}));
    showQueue();
    QQuickItem* save = find("saveAsPlaylist");
    // The pointer comes onto the button from beside it (a move before the window's first frame is not
    // seen as hovering, nor one to where the pointer already is).
    ASSERT_TRUE(zivo::test::waitUntil([&] {
        QTest::mouseMove(&window(), save->mapToScene({save->width() + 40, save->height() / 2}).toPoint());
        QTest::mouseMove(&window(), save->mapToScene({save->width() / 2, save->height() / 2}).toPoint());
        return save->property("hovered").toBool();
    }));
    QObject* tip = nullptr;
    ASSERT_TRUE(zivo::test::waitUntil([&] {
        for (QObject* object : zivo::test::objectsBelow(&window())) {
            // The tooltip's class is not in Qt's public headers, so it is matched by name. Asking
            // for "opened" skips tips that exist but are not shown, and the wait covers the delay
            // before the tip appears.
            if (object->inherits("QQuickToolTip") && object->property("opened").toBool())
                tip = object;
        }
        return tip != nullptr;
    }));
    EXPECT_EQ(tip->property("text").toString(), u"Save as Playlist"_s);
    auto* background = tip->property("background").value<QQuickItem*>();
    auto* label = tip->property("contentItem").value<QQuickItem*>();
    // Both are needed below, and the assertion stops the test before a null one is used.
    ASSERT_TRUE(background && label);
    // Inside the tip, beside its label: the tip's own fill.
    const QColor fill = colourAt(grab(), background, {background->width() / 2, 2});
    const QColor text = label->property("color").value<QColor>();
    // QColor's lightness runs from 0 to 255, so 80 lies well in the dark part.
    EXPECT_LT(fill.lightness(), 80) << "a dark tip, as the app's menus and alerts: " << fill.name().toStdString();
    EXPECT_GE(contrast(text, fill), 7.0) << text.name().toStdString() << " on " << fill.name().toStdString();

    QTest::mouseMove(&window(), {window().width() / 2, window().height() - 10});
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !tip->property("visible").toBool(); })) << "gone when the pointer leaves";
}

TEST_F(Queue, AScreenReaderHearsEachRowsTitleAndWhetherItsTrackPlays)
{
    const auto items = imported({"tone.wav", "long-tone.mp3"});
    play(items, 1);
    showQueue();
    // A row that is not current is read as its title alone. The current row adds its state, and
    // that has to follow a pause without the screen being shown again.
    EXPECT_EQ(zivo::test::accessibleName(row(0)), u"tone"_s);
    EXPECT_EQ(zivo::test::accessibleName(row(1)), u"long-tone, playing"_s);
    engine().pause();
    EXPECT_EQ(zivo::test::accessibleName(row(1)), u"long-tone, paused"_s);
}

TEST_F(Queue, InSpanishTheCurrentRowsStateIsSpokenInSpanish)
{
    QTranslator spanish;
    ASSERT_TRUE(spanish.load(u":/i18n/ZIVOPlayer_es.qm"_s));
    // Installed before the screen is made, so its texts are Spanish from the start. A failed load
    // ends the test above, with nothing installed.
    QCoreApplication::installTranslator(&spanish);
    const auto items = imported({"tone.wav", "long-tone.mp3"});
    play(items, 1);
    showQueue();
    EXPECT_EQ(zivo::test::accessibleName(row(1)), u"long-tone, en reproducción"_s);
    engine().pause();
    EXPECT_EQ(zivo::test::accessibleName(row(1)), u"long-tone, en pausa"_s);
    // A translator holds for the whole application, so it is taken off again to keep later tests
    // from hearing Spanish.
    QCoreApplication::removeTranslator(&spanish);
}

} // namespace
