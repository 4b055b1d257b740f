// The "main" window's library screen, driven offscreen with the mouse and the keyboard.
#include "ZIVOPlayer/Style/Theme.h"

#include "tests/app/QStringPrinter.h"
#include "tests/screens/LibraryFixture.h"
#include "tests/screens/QuickItems.h"
#include "tests/support/TestSupport.h"

#include <QMimeData>
#include <QQuickWindow>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace zivo::test {
namespace {

// Runs the library screen inside the real main window and works it with synthetic mouse, key and
// drag events. A test brings files or playlists in through the library, the model or the
// navigator, acts on visible objects found by object name, and then compares the scene with the
// state of library, model and engine. Every lookup starts at `m_main`, so the window has to be up
// before a helper is called. What the scene does over several frames is polled with `waitUntil`,
// while state that changes with the click is checked directly.
class LibraryScreen : public LibraryFixture {
protected:
    // The base fixture goes first because `showMain()` takes the window from `app()`. A fatal
    // failure in here keeps GoogleTest from running the test body.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        showMain();
    }

    // Launches the app's windows and waits for exposure, since the helpers draw frames and send
    // clicks to this window. The checked models come last: they are reached through `m_main`,
    // which must have been found by then.
    void showMain()
    {
        app().windows().launch();
        m_main = qobject_cast<QQuickWindow*>(app().windows().window(u"main"_s));
        ASSERT_NE(m_main, nullptr);
        ASSERT_TRUE(waitUntil([&] { return m_main->isExposed(); }));
        m_checkedItems.emplace(libraryScreenModel().rows());
        m_checkedPlaylists.emplace(libraryScreenModel().playlistRows());
    }

    // Searched anew on each call, so it follows `m_main` when a test replaces the window. The
    // result is dereferenced at once: the window must be there and own such a model.
    LibraryScreenModel& libraryScreenModel() const { return *m_main->findChild<LibraryScreenModel*>(); }

    // The visible object of that name below `root` (the window by default), or null.
    template <typename T = QQuickItem>
    T* shown(const QString& name, QObject* root = nullptr) const
    {
        // A null `root` means the whole window. In a nested call like `shown(a, shown(b))`, an
        // invisible `b` therefore widens the search instead of ending it, which is why several
        // tests assert the outer object first.
        return shownObject<T>(root ? root : m_main, name);
    }

    // Asks for a QObject rather than the default item type, so that popups and dialogs, which are
    // not items, are found as well.
    bool isShown(const QString& name) const { return shown<QObject>(name) != nullptr; }

    // Rows are named after the item's title, which comes without the file extension: `a.mp3` is
    // found as "a".
    QQuickItem* row(const QString& title) const { return shown(u"row:"_s + title); }

    // Clicks the centre of an item once it is visible and has a width. A null or never visible
    // item fails the test, but the assertion leaves only this helper; the calling test carries on.
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(waitUntil([&] { return item->isVisible() && item->width() > 0; }));
        // Lists and menus place their entries when a frame is drawn: drawing one now puts the item
        // where the user sees it, however late a busy machine would draw the next one.
        m_main->grabWindow();
        // The mouse event needs window coordinates, which here are those of the scene. An item of
        // 100 by 40 placed at (10, 20) is clicked at (60, 40).
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(m_main, button, {}, centre);
        // Handles what the click has queued, so that callers can look at a menu or dialog right
        // after it.
        QCoreApplication::processEvents();
    }

    // The menu that is open now, or null.
    QObject* openMenu() const
    {
        // The last visible menu of the walk is kept, so a submenu met after its parent wins over
        // it. The "Add to Playlist" test reads its submenu this way.
        QObject* open = nullptr;
        for (QObject* object : objectsBelow(m_main)) {
            // The class is matched by name because Qt declares its menu types in private headers.
            // `inherits` compares whole class names, so a menu's entries are not taken for menus.
            if (object->inherits("QQuickMenu") && object->property("visible").toBool())
                open = object;
        }
        return open;
    }

    // Reads the entries through the menu's own `count` and `itemAt`, in the order shown and with
    // dividers included. A null menu counts as 0 entries and gives an empty list.
    QList<QQuickItem*> menuItems(QObject* menu) const
    {
        QList<QQuickItem*> items;
        const int count = menu ? menu->property("count").toInt() : 0;
        for (int index = 0; index < count; ++index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            items.append(item);
        }
        return items;
    }

    // Escape closes the open menu once it has fully opened.
    void closeMenu()
    {
        ASSERT_TRUE(waitUntil([&] { return openMenu() && openMenu()->property("opened").toBool(); }));
        QTest::keyClick(m_main, Qt::Key_Escape);
        // A closing menu can stay visible for a while. Waiting until none is left keeps the next
        // `openMenu()` from finding the old one.
        EXPECT_TRUE(waitUntil([&] { return openMenu() == nullptr; }));
    }

    // The titles of the open menu's entries, "—" for a divider.
    QStringList menuTitles() const
    {
        // Does not wait: with no menu open the list is empty, and the caller's comparison fails
        // with that. Dividers are told apart by class.
        QStringList titles;
        for (QQuickItem* item : menuItems(openMenu()))
            titles.append(item->inherits("QQuickMenuSeparator") ? u"—"_s : item->property("text").toString());
        return titles;
    }

    // Clicks the first entry whose text equals `title` exactly. If the entry holds a submenu, that
    // submenu is the open menu afterwards and can be read or chosen from in turn.
    void chooseFromMenu(const QString& title)
    {
        // A menu takes clicks once it has fully opened.
        ASSERT_TRUE(waitUntil([&] { return openMenu() && openMenu()->property("opened").toBool(); }));
        for (QQuickItem* item : menuItems(openMenu())) {
            if (item->property("text").toString() == title) {
                // Leaving right after the click matters, as the remaining entries belong to a menu
                // that the click may have closed.
                click(item);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << title.toStdString() << " in " << menuTitles().join(u", ").toStdString();
    }

    // Null also while the dialog exists but is not visible, so the tests use it both for "has
    // opened" and "has gone".
    QObject* dialog(const QString& name) const { return shown<QObject>(name); }

    // A part of an open dialog (or of another shown object), by its name.
    QQuickItem* part(const QString& ownerName, const QString& partName) const
    {
        // A popup is no item and cannot be searched as one. The parent of its `contentItem` is the
        // item that holds its header and footer too, so a search from there reaches the buttons as
        // well as the texts. An owner that is an item is searched from itself.
        QObject* owner = shown<QObject>(ownerName);
        if (!owner)
            return nullptr;
        // A dialog draws in an item of its own.
        if (auto* content = owner->property("contentItem").value<QQuickItem*>(); content && !qobject_cast<QQuickItem*>(owner))
            owner = content->parentItem();
        return shown(partName, owner);
    }

    // A missing dialog or part gives an empty string, so the comparison in the test fails instead
    // of a null pointer being followed.
    QString dialogText(const QString& dialogName, const QString& partName) const
    {
        QQuickItem* text = part(dialogName, partName);
        return text ? text->property("text").toString() : QString();
    }

    // Buttons are counted from 0. In the dialogs with a choice, the tests use 0 to leave without a
    // change and 1 to carry it out; the message dialog is dismissed with 0.
    void clickDialogButton(const QString& dialogName, int index)
    {
        ASSERT_NE(dialog(dialogName), nullptr) << dialogName.toStdString();
        click(part(dialogName, u"alertButton%1"_s.arg(index)));
    }

    // Types into what has the keyboard focus.
    void type(const QString& text)
    {
        // Keep `text` to plain ASCII: `toLatin1()` turns a character outside Latin-1 into 0, which
        // is no key to press.
        for (const QChar character : text)
            QTest::keyClick(m_main, character.toLatin1());
    }

    // The filter button must be visible, as the lookup's result is used unchecked.
    QString filterTitle(int index) const { return shown<QObject>(u"filter%1"_s.arg(index))->property("text").toString(); }
    // The indices run 0 for everything, 1 audio, 2 video, 3 photos and 4 playlists, as the titles
    // in the Spanish test show.
    void chooseFilter(int index) { click(shown(u"filter%1"_s.arg(index))); }

    // Not owned here. It must be fetched again after the window has been closed and made anew.
    QQuickWindow* m_main = nullptr;
    // The screen's item and playlist rows, under Qt's model tester for the whole test.
    std::optional<CheckedModel> m_checkedItems;
    std::optional<CheckedModel> m_checkedPlaylists;
};

TEST_F(LibraryScreen, TheToolbarFollowsTheFilterAndWhatItShows)
{
    // One song and one video: filters 0 to 2 each have something to list, while photos and
    // playlists stay empty. The table expects the select button to be missing in just those two
    // cases.
    library().importFiles({userFile(u"a.mp3"_s), userFile(u"v.mkv"_s)});
    const struct {
        int filter;
        bool select;
        QString add;
        QString region;
    } filters[] = {
        {0, true, u"Add files"_s, u"itemList"_s},
        {1, true, u"Add files"_s, u"itemList"_s},
        {2, true, u"Add files"_s, u"itemList"_s},
        {3, false, u"Add files"_s, u"emptyLibrary"_s},
        {4, false, u"New Playlist"_s, u"emptyPlaylists"_s},
    };
    for (const auto& [filter, select, add, region] : filters) {
        chooseFilter(filter);
        EXPECT_EQ(libraryScreenModel().filterIndex(), filter);
        EXPECT_TRUE(isShown(u"settingsButton"_s));
        EXPECT_EQ(isShown(u"selectButton"_s), select) << filter;
        EXPECT_EQ(shown(u"addButton"_s)->property("accessibleName").toString(), add);
        EXPECT_TRUE(isShown(region)) << filter;
    }
    chooseFilter(3);
    // The library does hold items, only no photos, so this text differs from "Your library is
    // empty", which the test of the empty library expects.
    EXPECT_EQ(shown(u"emptyTitle"_s, shown(u"emptyLibrary"_s))->property("text"), u"Nothing here yet"_s);
    chooseFilter(4);

    // The "+" of the playlists offers a folder or an empty playlist; elsewhere files or a folder.
    click(shown(u"addButton"_s));
    EXPECT_EQ(menuTitles(), (QStringList{u"Add Folder as Playlist…"_s, u"New Empty Playlist…"_s}));
    chooseFromMenu(u"New Empty Playlist…"_s);
    EXPECT_TRUE(dialog(u"newPlaylistDialog"_s));
    // Button 0 cancels. No playlist is made, and the dialog no longer covers the window for the
    // clicks that follow.
    clickDialogButton(u"newPlaylistDialog"_s, 0);
    EXPECT_FALSE(dialog(u"newPlaylistDialog"_s));
    chooseFilter(0);
    click(shown(u"addButton"_s));
    EXPECT_EQ(menuTitles(), (QStringList{u"Add Files…"_s, u"Add Folder as Playlist…"_s}));
}

TEST_F(LibraryScreen, ChangesOfALongListLeaveItWhereItWasScrolled)
{
    // The numbers start at 10 so that all have two digits. There are 40 songs (10 to 49) and 30
    // playlists (10 to 39), enough for both lists to be longer than the window.
    QList<QUrl> songs;
    for (int number = 10; number < 50; ++number)
        songs.append(userFile(u"song %1.mp3"_s.arg(number)));
    library().importFiles(songs);
    for (int number = 10; number < 40; ++number)
        library().createPlaylist(u"List %1"_s.arg(number), {});
    // Looks the id up when the change is made, not when the table is built. The playlist must
    // exist under that name, since the result of the search is dereferenced without a check.
    const auto playlistID = [&](const QString& name) {
        return std::ranges::find(library().playlists(), name, &Playlist::name)->id;
    };
    // The changes build on each other in this order. Playlists are listed by name, so row 15 is
    // "List 25"; "List 99", "List 30" with its new name "List 50", and "List 35" all sort after
    // it. Nothing above that row changes, and the list has no reason to move.
    const struct {
        int filter;
        QString list;
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {0, u"itemList"_s, "a song imported", [&] { library().importFiles({userFile(u"new.mp3"_s)}); }},
        {0, u"itemList"_s, "a song below removed", [&] { library().remove({item(u"song 45.mp3"_s)}); }},
        {4, u"playlistList"_s, "a playlist made", [&] { library().createPlaylist(u"List 99"_s, {}); }},
        {4, u"playlistList"_s, "a playlist below renamed to another place",
         [&] { library().renamePlaylist(playlistID(u"List 30"_s), u"List 50"_s); }},
        {4, u"playlistList"_s, "a playlist below deleted",
         [&] { libraryScreenModel().deletePlaylist(playlistID(u"List 35"_s)); }},
    };
    for (const auto& [filter, listName, change, make] : changes) {
        SCOPED_TRACE(change);
        if (libraryScreenModel().filterIndex() != filter)
            chooseFilter(filter);
        QQuickItem* list = shown(listName);
        ASSERT_NE(list, nullptr);
        // Each round scrolls anew, so a shift in one round cannot distort the next.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 15), Q_ARG(int, 1));
        const qreal scrolled = list->property("contentY").toReal();
        // A list that fits into the window would stay at 0 whatever happened, and the comparison
        // below would prove nothing.
        ASSERT_GT(scrolled, 0);
        make();
        // The drawn frame makes the list lay out its changed rows. Without it, `contentY` could be
        // read before the change has had any effect.
        m_main->grabWindow();
        EXPECT_EQ(list->property("contentY").toReal(), scrolled);
    }
}

TEST_F(LibraryScreen, TheGearOpensTheSettingsSheetOverTheMainWindow)
{
    click(shown(u"settingsButton"_s));
    QWindow* settings = app().windows().window(u"settings"_s);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(waitUntil([&] { return settings->isVisible(); }));
    // The transient parent is what ties the sheet to the main window and has the window system
    // keep it in front.
    EXPECT_EQ(settings->transientParent(), m_main);
}

TEST_F(LibraryScreen, AnEmptyLibraryInvitesFilesAndAnEmptyPlaylistsListAFolderOrANewPlaylist)
{
    QQuickItem* empty = shown(u"emptyLibrary"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(shown(u"emptyTitle"_s, empty)->property("text"), u"Your library is empty"_s);
    click(shown(u"emptyAction"_s, empty));
    EXPECT_EQ(menuTitles(), (QStringList{u"Add Files…"_s, u"Add Folder as Playlist…"_s}));
    closeMenu();

    chooseFilter(4);
    QQuickItem* noPlaylists = shown(u"emptyPlaylists"_s);
    ASSERT_NE(noPlaylists, nullptr);
    EXPECT_EQ(shown(u"emptyTitle"_s, noPlaylists)->property("text"), u"No playlists yet"_s);
    click(shown(u"emptySecondaryAction"_s, noPlaylists));
    ASSERT_TRUE(dialog(u"newPlaylistDialog"_s));
    EXPECT_EQ(dialogText(u"newPlaylistDialog"_s, u"alertTitle"_s), u"New Playlist"_s);
    // Nothing clicks into the field first, so this also requires that the dialog gives its field
    // the focus on opening.
    type(u"Road trip"_s);
    clickDialogButton(u"newPlaylistDialog"_s, 1);
    // Fatal, because the next line reads the first playlist.
    ASSERT_EQ(library().playlists().size(), 1);
    EXPECT_EQ(library().playlists()[0].name, u"Road trip"_s);
    EXPECT_TRUE(waitUntil([&] { return shown(u"playlist:Road trip"_s) != nullptr; }));
    EXPECT_EQ(shown(u"trackCount"_s, shown(u"playlist:Road trip"_s))->property("text"), u"0 tracks"_s);
    EXPECT_FALSE(isShown(u"emptyPlaylists"_s));
}

TEST_F(LibraryScreen, PickersOpenForFilesOrAFolderAndWhatTheyHandOverIsShown)
{
    // A picker opens for what the user asked for, and goes when the user leaves it.
    const auto pickerOpensAndGoes = [&](const char* entry, const char* pickerName) {
        click(shown(u"addButton"_s));
        chooseFromMenu(QString::fromUtf8(entry));
        QObject* picker = dialog(QString::fromLatin1(pickerName));
        ASSERT_NE(picker, nullptr) << pickerName << " opens";
        // Rejecting by name works on whatever object the picker is, and stands for the user
        // leaving it. Afterwards `importing()` must be false again, or the model would still count
        // the picker as open.
        QMetaObject::invokeMethod(picker, "reject");
        EXPECT_TRUE(waitUntil([&] { return dialog(QString::fromLatin1(pickerName)) == nullptr; }));
        EXPECT_FALSE(libraryScreenModel().importing());
    };
    pickerOpensAndGoes("Add Files…", "filePicker");
    pickerOpensAndGoes("Add Folder as Playlist…", "folderPicker");

    // What a picker hands over: files join the list, a folder becomes a playlist, which is shown.
    libraryScreenModel().finishImport({userFile(u"song.mp3"_s)});
    EXPECT_TRUE(waitUntil([&] { return row(u"song"_s) != nullptr; }));
    // Only the files on disk are wanted here. They fill the folder "Road", which is then handed
    // over as a whole and yields the 2 tracks.
    userFile(u"Road/one.mp3"_s);
    userFile(u"Road/two.mp3"_s);
    libraryScreenModel().finishImport({userFolder(u"Road"_s)});
    EXPECT_TRUE(waitUntil([&] { return shown(u"playlist:Road"_s) != nullptr; }));
    // No filter was clicked since the files were imported: handing over the folder moves the
    // screen to the playlists by itself.
    EXPECT_EQ(libraryScreenModel().filterIndex(), 4);
    EXPECT_EQ(shown(u"trackCount"_s, shown(u"playlist:Road"_s))->property("text"), u"2 tracks"_s);
    // The library's message about the new playlist.
    EXPECT_EQ(dialogText(u"headsUpDialog"_s, u"alertMessage"_s), u"Created playlist “Road” with 2 tracks."_s);
    clickDialogButton(u"headsUpDialog"_s, 0);
    EXPECT_FALSE(dialog(u"headsUpDialog"_s));
    // Closing the dialog must also clear the message in the library, not just hide it.
    EXPECT_TRUE(library().lastMessage().isNull());
}

TEST_F(LibraryScreen, EachEntryOpensOnlyThePickerItNamesAndWhatThatPickerPicksIsImported)
{
    userFile(u"song.mp3"_s);
    userFile(u"Road/one.mp3"_s);
    userFile(u"Road/two.mp3"_s);
    // The pickers the user sees: the dialogs' own windows in the main window.
    const auto openPickers = [&] {
        // Looks for Qt Quick's own dialog implementations, which are objects inside the window and
        // can be worked with synthetic events. Like the menus, they are matched by class name.
        QList<QObject*> open;
        for (QObject* object : objectsBelow(m_main)) {
            if ((object->inherits("QQuickFileDialogImpl") || object->inherits("QQuickFolderDialogImpl"))
                && object->property("visible").toBool())
                open.append(object);
        }
        return open;
    };
    // Opens the picker from an entry point's menu: it is the only picker, and the one asked for.
    const auto openPicker = [&](const QString& entry, const QString& button, const char* impl) -> QObject* {
        click(shown(button));
        chooseFromMenu(entry);
        // The emptiness check has to come first, because `front()` may not be called on an empty
        // list.
        if (!waitUntil([&] { return !openPickers().isEmpty() && openPickers().front()->property("opened").toBool(); }))
            return nullptr;
        // A second picker would be there by now: both come from one change of the screen's state.
        QCoreApplication::processEvents();
        const QList<QObject*> open = openPickers();
        // The checks are not fatal because the lambda returns a value, which GoogleTest's fatal
        // assertions do not allow. A caller sees a failure as null and asserts on that.
        EXPECT_EQ(open.size(), 1) << entry.toStdString() << " from " << button.toStdString();
        EXPECT_TRUE(open.front()->inherits(impl)) << entry.toStdString() << " from " << button.toStdString();
        return open.size() == 1 && open.front()->inherits(impl) ? open.front() : nullptr;
    };
    const auto leaveWithEscape = [&] {
        QTest::keyClick(m_main, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return openPickers().isEmpty(); })) << "no picker stays open";
        EXPECT_FALSE(libraryScreenModel().importing());
    };
    // Picks the entry of that name in the user's folder, by the picker's list and its Open button.
    const auto pick = [&](QObject* picker, const QString& name) {
        // Points the picker at the test's own folder, so the entry is found whatever folder the
        // picker started in.
        picker->setProperty("currentFolder", userFolder(QString()));
        QQuickItem* entry = nullptr;
        // The folder's entries appear some time after the change of folder, so the whole tree is
        // walked again at every poll. An object without a `fileName` property reads as an empty
        // string and never matches. The name is compared once more at the end because `entry` is
        // kept between polls and may by then show another file.
        ASSERT_TRUE(waitUntil([&] {
            for (QObject* object : objectsBelow(m_main)) {
                if (object->property("fileName").toString() == name && object->property("visible").toBool())
                    entry = qobject_cast<QQuickItem*>(object);
            }
            return entry && entry->property("fileName").toString() == name;
        })) << name.toStdString();
        click(entry);
        QQuickItem* open = nullptr;
        for (QObject* object : objectsBelow(m_main)) {
            // Button texts can carry a mnemonic mark: "&Open" is compared as "Open".
            if (object->inherits("QQuickAbstractButton") && object->property("text").toString().remove(u'&') == u"Open"_s
                && object->property("visible").toBool())
                open = qobject_cast<QQuickItem*>(object);
        }
        // Without a matching button `open` is still null, and `click` reports that as a failure.
        click(open);
        EXPECT_TRUE(waitUntil([&] { return openPickers().isEmpty(); })) << "no picker stays open";
        EXPECT_FALSE(libraryScreenModel().importing());
    };

    const QString files = u"Add Files…"_s;
    const QString folder = u"Add Folder as Playlist…"_s;
    // First use, from the empty library's button, left without a pick.
    ASSERT_TRUE(openPicker(folder, u"emptyAction"_s, "QQuickFolderDialogImpl"));
    leaveWithEscape();
    EXPECT_TRUE(library().items().isEmpty());
    // Again, from "+", picked.
    QObject* picker = openPicker(folder, u"addButton"_s, "QQuickFolderDialogImpl");
    ASSERT_TRUE(picker);
    pick(picker, u"Road"_s);
    EXPECT_TRUE(waitUntil([&] { return shown(u"playlist:Road"_s) != nullptr; }));
    // Importing the folder brings up the message about the new playlist, which is dismissed before
    // the toolbar is used again.
    clickDialogButton(u"headsUpDialog"_s, 0);

    // Files after a folder, picked, then left.
    chooseFilter(0);
    picker = openPicker(files, u"addButton"_s, "QQuickFileDialogImpl");
    ASSERT_TRUE(picker);
    pick(picker, u"song.mp3"_s);
    EXPECT_TRUE(waitUntil([&] { return row(u"song"_s) != nullptr; }));
    ASSERT_TRUE(openPicker(files, u"addButton"_s, "QQuickFileDialogImpl"));
    leaveWithEscape();
    // And a folder after files.
    ASSERT_TRUE(openPicker(folder, u"addButton"_s, "QQuickFolderDialogImpl"));
    leaveWithEscape();
    // Two songs came with "Road" and one was picked as a file. The pickers left with Escape added
    // nothing.
    EXPECT_EQ(library().items().size(), 3);
    EXPECT_EQ(library().playlists().size(), 1);
}

TEST_F(LibraryScreen, FilesDroppedOnTheWindowJoinTheLibrary)
{
    // Sends the whole sequence of a drag, since a Qt Quick drop area takes a drop only after the
    // drag has entered it. `sendEvent` returns after delivery, so the local `data` lives long
    // enough. The result tells whether the window took the drop.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint middle(m_main->width() / 2, m_main->height() / 2);
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_main, &enter);
        QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_main, &move);
        QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_main, &dropped);
        return dropped.isAccepted();
    };
    // A web address is no local file and is refused. The count of 2 below confirms that it left
    // nothing behind.
    EXPECT_FALSE(drop({QUrl(u"https://example.org/song.mp3"_s)}));
    EXPECT_TRUE(drop({userFile(u"dropped.flac"_s), userFile(u"clip.mp4"_s)}));
    EXPECT_EQ(library().items().size(), 2);
    EXPECT_TRUE(waitUntil([&] { return row(u"dropped"_s) && row(u"clip"_s); }));
}

TEST_F(LibraryScreen, FilesTheSystemOpensAreImportedAndOpenedEvenWithTheWindowClosed)
{
    // This file needs real sound in it, as the test waits for the engine to play.
    const QUrl song = userFile(u"song.mp3"_s, "long-tone.mp3");
    app().navigator().openURLs({song});
    ASSERT_EQ(library().items().size(), 1);
    EXPECT_EQ(engine().currentItem(), library().items()[0]);
    EXPECT_TRUE(libraryScreenModel().showingNowPlaying());
    ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); }));
    // The library is left out of the scene while the now-playing screen covers it.
    libraryScreenModel().setShowingNowPlaying(false);
    // The row is checked before the marker: with a null row the search for the marker would cover
    // the whole window. The order also keeps the last part from following a null pointer.
    EXPECT_TRUE(waitUntil([&] { return row(u"song"_s) && shown(u"playingMarker"_s, row(u"song"_s))
                                               && shown(u"playingMarker"_s, row(u"song"_s))->property("name") == u"speaker.wave.2.fill"_s; }));
    // Pausing keeps the item current, so the row stays marked and only the icon changes.
    engine().pause();
    EXPECT_TRUE(waitUntil([&] { return shown(u"playingMarker"_s, row(u"song"_s))->property("name") == u"speaker.fill"_s; }));

    // Already in the library: nothing is added, the same item opens, in a window made anew.
    m_main->close();
    // Once the window is gone, `m_main` must not be used until it has been fetched again below.
    ASSERT_TRUE(waitUntil([&] { return app().windows().window(u"main"_s) == nullptr; }));
    app().navigator().openURLs({song});
    m_main = qobject_cast<QQuickWindow*>(app().windows().window(u"main"_s));
    ASSERT_NE(m_main, nullptr);
    EXPECT_TRUE(m_main->isVisible());
    EXPECT_EQ(library().items().size(), 1);
    EXPECT_TRUE(libraryScreenModel().showingNowPlaying());

    userFile(u"Alps/x.mp3"_s);
    app().navigator().openURLs({userFolder(u"Alps"_s)});
    // Opening the song left the now-playing screen up, and the playlist's row can only be found
    // once the library is back in the scene.
    libraryScreenModel().setShowingNowPlaying(false);
    EXPECT_TRUE(waitUntil([&] { return shown(u"playlist:Alps"_s) != nullptr; }));
}

TEST_F(LibraryScreen, SelectionModeSelectsByClickAndAsksBeforeRemovingEverythingSelected)
{
    library().importFiles({userFile(u"a.mp3"_s), userFile(u"b.mp3"_s), userFile(u"v.mkv"_s)});
    ASSERT_TRUE(waitUntil([&] { return row(u"a"_s) != nullptr; }));
    EXPECT_TRUE(shown(u"moreButton"_s, row(u"a"_s)));
    EXPECT_FALSE(shown(u"selectionMark"_s, row(u"a"_s)));

    click(shown(u"selectButton"_s));
    EXPECT_EQ(shown(u"selectButton"_s)->property("text"), u"Done"_s);
    EXPECT_TRUE(isShown(u"selectionBar"_s));
    EXPECT_EQ(shown(u"selectedCount"_s)->property("text"), u"0 selected"_s);
    EXPECT_FALSE(shown(u"removeSelection"_s)->isEnabled());
    // The same object is read again after the click, so the mark has to change its icon in place
    // rather than be replaced.
    QQuickItem* mark = shown(u"selectionMark"_s, row(u"a"_s));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->property("name"), u"circle"_s);
    EXPECT_FALSE(shown(u"moreButton"_s, row(u"a"_s)));

    // The selection goes from a and v (2), to v alone after the second click on a, to v and b.
    // That is why the dialog asks about 2 items and one item, a, is left in the end.
    click(row(u"a"_s));
    click(row(u"v"_s));
    EXPECT_EQ(mark->property("name"), u"checkmark.circle.fill"_s);
    EXPECT_EQ(shown(u"selectedCount"_s)->property("text"), u"2 selected"_s);
    EXPECT_TRUE(isShown(u"addSelectionToPlaylist"_s));
    EXPECT_FALSE(engine().currentItem().has_value()) << "a click in selection mode opens nothing";
    click(row(u"a"_s));
    EXPECT_FALSE(isShown(u"addSelectionToPlaylist"_s)) << "only a video is selected";
    click(row(u"b"_s));

    click(shown(u"removeSelection"_s));
    ASSERT_TRUE(dialog(u"removalDialog"_s));
    EXPECT_EQ(dialogText(u"removalDialog"_s, u"alertTitle"_s), u"Remove 2 items?"_s);
    EXPECT_EQ(dialogText(u"removalDialog"_s, u"alertMessage"_s),
              u"Files you picked from the Files app stay where they are. Copies stored inside ZIVO Player are deleted for good."_s);
    clickDialogButton(u"removalDialog"_s, 1);
    EXPECT_EQ(library().items().size(), 1);
    // Removing ends selection mode without a click on "Done".
    EXPECT_FALSE(libraryScreenModel().selecting());
    EXPECT_FALSE(isShown(u"selectionBar"_s));
    EXPECT_EQ(shown(u"selectButton"_s)->property("text"), u"Select"_s);
}

TEST_F(LibraryScreen, EachKindsItemMenuOffersItsEntriesFromTheMoreButtonAndARightClick)
{
    library().importFiles({userFile(u"a.mp3"_s), userFile(u"clip.mp4"_s), userFile(u"p.jpg"_s)});
    library().createPlaylist(u"Road"_s, {});
    ASSERT_TRUE(waitUntil([&] { return row(u"p"_s) != nullptr; }));

    click(shown(u"moreButton"_s, row(u"a"_s)));
    EXPECT_EQ(menuTitles(), (QStringList{u"Play Next"_s, u"Add to Queue"_s, u"Add to Playlist"_s, u"—"_s,
                                         u"Show in File Manager"_s, u"Remove from Library"_s}));
    chooseFromMenu(u"Add to Playlist"_s);
    // This is the submenu: a fixed entry for a new playlist, a divider, then the playlists there
    // are.
    EXPECT_EQ(menuTitles(), (QStringList{u"New Playlist…"_s, u"—"_s, u"Road"_s}));
    chooseFromMenu(u"Road"_s);
    EXPECT_EQ(library().playlists()[0].itemIDs, QList<QUuid>{item(u"a.mp3"_s).id});
    // Choosing in the submenu has to close its parent menu as well.
    EXPECT_EQ(openMenu(), nullptr);

    // Videos and photos get the short menu, as only the song is offered entries for queue and
    // playlist.
    for (const QString& title : {u"clip"_s, u"p"_s}) {
        click(row(title), Qt::RightButton);
        EXPECT_EQ(menuTitles(), (QStringList{u"Show in File Manager"_s, u"Remove from Library"_s})) << title.toStdString();
        closeMenu();
        EXPECT_FALSE(app().videoWindow().item() || app().photoWindow().selection()) << "a right click opens nothing";
    }

    click(shown(u"moreButton"_s, row(u"clip"_s)));
    chooseFromMenu(u"Remove from Library"_s);
    EXPECT_EQ(dialogText(u"removalDialog"_s, u"alertTitle"_s), u"Remove “clip”?"_s);
    clickDialogButton(u"removalDialog"_s, 0);
    EXPECT_EQ(library().items().size(), 3) << "cancelled";
}

TEST_F(LibraryScreen, PlaylistsAreRenamedFromTheirMenuAndDeletedAtOnce)
{
    library().createPlaylist(u"Mix 10"_s, {});
    library().createPlaylist(u"mix 2"_s, {});
    library().createPlaylist(u"Alpha"_s, {});
    chooseFilter(4);
    ASSERT_TRUE(waitUntil([&] { return shown(u"playlist:Alpha"_s) != nullptr; }));
    // The names of the visible playlist rows from top to bottom. The object tree need not be in
    // the order shown, so rows are sorted by `y`. "playlist:" has 9 characters, so `mid(9)` turns
    // "playlist:Alpha" into "Alpha".
    const auto listed = [&] {
        QList<std::pair<qreal, QString>> rows;
        for (QObject* playlist : objectsBelow(m_main)) {
            if (playlist->objectName().startsWith(u"playlist:") && playlist->property("visible").toBool())
                rows.append({playlist->property("y").toReal(), playlist->objectName().mid(9)});
        }
        std::ranges::sort(rows);
        QStringList names;
        for (const auto& [y, name] : rows)
            names.append(name);
        return names;
    };
    // The order ignores case and reads digits as numbers: 2 comes before 10, although a comparison
    // by character would put "Mix 10" ahead of "mix 2".
    EXPECT_EQ(listed(), (QStringList{u"Alpha"_s, u"mix 2"_s, u"Mix 10"_s}));

    click(shown(u"playlist:mix 2"_s), Qt::RightButton);
    EXPECT_EQ(menuTitles(), (QStringList{u"Rename"_s, u"Delete Playlist"_s}));
    chooseFromMenu(u"Rename"_s);
    ASSERT_TRUE(dialog(u"renameDialog"_s));
    EXPECT_EQ(part(u"renameDialog"_s, u"alertField"_s)->property("text"), u"mix 2"_s);
    // The field opens holding the old name and the result must be "Zulu" alone, so the old text
    // has to be selected for typing to replace it.
    type(u"Zulu"_s);
    clickDialogButton(u"renameDialog"_s, 1);
    EXPECT_TRUE(waitUntil([&] { return listed() == QStringList{u"Alpha"_s, u"Mix 10"_s, u"Zulu"_s}; })) << listed().join(u", ").toStdString();

    click(shown(u"playlist:Alpha"_s), Qt::RightButton);
    chooseFromMenu(u"Delete Playlist"_s);
    EXPECT_EQ(library().playlists().size(), 2);
    EXPECT_EQ(dialog(u"removalDialog"_s), nullptr) << "no dialog for a playlist";

    // A swipe to the left deletes at once too.
    QQuickItem* zulu = shown(u"playlist:Zulu"_s);
    ASSERT_NE(zulu, nullptr);
    // Starts 20 pixels inside the right edge to leave room for a full-width drag. In a row 400
    // wide, the pointer goes from 380 to -20 in 20 moves of 20 pixels.
    const QPointF start = zulu->mapToScene(QPointF(zulu->width() - 20, zulu->height() / 2));
    QTest::mousePress(m_main, Qt::LeftButton, {}, start.toPoint());
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(m_main, (start - QPointF(step * zulu->width() / 20, 0)).toPoint(), 16);
    QTest::mouseRelease(m_main, Qt::LeftButton, {}, (start - QPointF(zulu->width(), 0)).toPoint());
    // The deletion is polled for, as the row may still be sliding when the button is released.
    EXPECT_TRUE(waitUntil([&] { return library().playlists().size() == 1; }));
    EXPECT_EQ(library().playlists()[0].name, u"Mix 10"_s);
}

TEST_F(LibraryScreen, AShortSwipeSlidesARowOffItsActionWhichIsRedOnlyWhereTheRowHasLeft)
{
    library().importFiles({userFile(u"a.mp3"_s)});
    library().createPlaylist(u"Road"_s, {});
    // Playlists and items have rows of their own, and both must behave the same.
    for (const auto& [filter, name] : {std::pair{4, u"playlist:Road"_s}, std::pair{0, u"row:a"_s}}) {
        chooseFilter(filter);
        ASSERT_TRUE(waitUntil([&] { return shown(name) != nullptr; })) << name.toStdString();
        QQuickItem* row = shown(name);
        m_main->grabWindow();
        const qreal width = row->width();
        // Eight moves of 1/32 of the width make a quarter in all. In a row 320 wide, the pointer
        // goes from 256 to 176.
        const QPointF start = row->mapToScene(QPointF(width * 0.8, row->height() / 2));
        QTest::mousePress(m_main, Qt::LeftButton, {}, start.toPoint());
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(m_main, (start - QPointF(step * width / 32, 0)).toPoint(), 16);

        // A quarter of the way: the content follows the pointer, the action shows in the room it leaves.
        const QImage image = m_main->grabWindow();
        const auto* content = row->property("contentItem").value<QQuickItem*>();
        // Half of the pointer's way is enough, because a drag starts only after a small threshold.
        // At a width of 320, the content must have moved more than 40 of the 80 pixels.
        EXPECT_LT(content->x(), row->property("leftPadding").toReal() - width / 8) << name.toStdString();
        // Two samples near the top of the row: 8 pixels from the right edge, where the content has
        // left and the action shows, and in the middle, which the shifted content still covers. A
        // red middle would mean the action is painted beneath the whole row.
        EXPECT_TRUE(near(colourAt(image, row, {width - 8, 4}), Theme::destructive())) << name.toStdString();
        EXPECT_FALSE(near(colourAt(image, row, {width / 2, 4}), Theme::destructive(), 60))
            << name.toStdString() << ": the row itself stays unpainted";

        // Let go slowly: no flick.
        QTest::mouseRelease(m_main, Qt::LeftButton, {}, (start - QPointF(width / 4, 0)).toPoint(), 1500);
        // `position` is 0 when the row is closed. A quarter of the way with no flick has to bring
        // it back there, and the counts after the loop show that no action was triggered.
        const auto* swipe = row->property("swipe").value<QObject*>();
        EXPECT_TRUE(waitUntil([&] { return swipe->property("position").toReal() == 0; })) << "short of half: back";
    }
    EXPECT_EQ(library().playlists().size(), 1);
    EXPECT_EQ(library().items().size(), 1);
}

// The same screen with the Spanish translation in place, built from the app's own resources.
class SpanishLibraryScreen : public LibraryScreen {
protected:
    void SetUp() override
    {
        // The translator goes in before the window is made, so the screen's texts are Spanish from
        // their first evaluation. If loading fails, the window is not opened at all.
        ASSERT_TRUE(m_spanish.load(u":/i18n/ZIVOPlayer_es.qm"_s));
        QCoreApplication::installTranslator(&m_spanish);
        LibraryScreen::SetUp();
    }

    void TearDown() override
    {
        // Undone in reverse order: the screen goes first, then the translator, so that later tests
        // in the same process get the untranslated texts their checks compare with.
        LibraryScreen::TearDown();
        QCoreApplication::removeTranslator(&m_spanish);
    }

    // Installing does not hand over ownership, so the translator is a member and lives until after
    // it has been removed.
    QTranslator m_spanish;
};

TEST_F(SpanishLibraryScreen, ShowsSpanishTexts)
{
    library().importFiles({userFile(u"a.mp3"_s)});
    // With only a song imported, the video filter is empty. That brings up the translated empty
    // text and hides the select button, which returns with filter 0.
    chooseFilter(2);

    QStringList filters;
    for (int index = 0; index < 5; ++index)
        filters.append(filterTitle(index));
    EXPECT_EQ(filters, (QStringList{u"Todo"_s, u"Audio"_s, u"Vídeo"_s, u"Fotos"_s, u"Listas"_s}));
    EXPECT_EQ(shown(u"emptyTitle"_s, shown(u"emptyLibrary"_s))->property("text"), u"Aún no hay nada aquí"_s);
    EXPECT_EQ(shown(u"selectButton"_s), nullptr);
    chooseFilter(0);
    EXPECT_EQ(shown(u"selectButton"_s)->property("text"), u"Seleccionar"_s);
    click(shown(u"moreButton"_s, row(u"a"_s)));
    EXPECT_EQ(menuTitles(), (QStringList{u"Reproducir a continuación"_s, u"Añadir a la cola"_s, u"Añadir a una lista"_s, u"—"_s,
                                         u"Mostrar en el gestor de archivos"_s, u"Quitar de la biblioteca"_s}));
    chooseFromMenu(u"Quitar de la biblioteca"_s);
    // Only the frame of the sentence is translated; the item's title is put into it as it is.
    EXPECT_EQ(dialogText(u"removalDialog"_s, u"alertTitle"_s), u"¿Quitar “a”?"_s);
}

} // namespace
} // namespace zivo::test
