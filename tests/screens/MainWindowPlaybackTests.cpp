/*
 * Runs the whole program with a main window and checks what mouse clicks, keys and playback do to
 * its screens. The fixture builds the app afresh for each test; the tests then start a track
 * through the navigator, show or hide the now-playing layer through the library screen model or
 * the window's own items, and look items up by object name. Playback, exposure and page changes
 * finish in their own time, so a step that depends on one waits for it first.
 */
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/QuickItems.h"
#include "tests/screens/ScreenTest.h"
#include "tests/support/GuiHandOvers.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The main window of the program: its mini player opens the now-playing screen, which any window's
// Escape closes unless an alert or the settings sheet takes it, and a playlist's screen is pushed by
// the playlist's id.
class MainWindowPlayback : public zivo::test::ScreenTest {
protected:
    void SetUp() override
    {
        // The environment is settled before the app is built, because whatever reads it during
        // construction or launch would miss a later change.
        ScreenTest::SetUp();
        // The player sounds nowhere, in real time.
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        app = std::make_unique<zivo::ZIVOPlayerApp>();
        app->windows().launch();
        // The cast gives null both for a missing window and for one of another type. A fatal
        // failure in SetUp keeps the test body from running, so the tests use main unchecked.
        main = qobject_cast<QQuickWindow*>(app->windows().window(u"main"_s));
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(zivo::test::waitUntil([&] { return main->isExposed(); }));
    }

    void TearDown() override
    {
        // The reverse of SetUp: the app is gone before the base fixture takes down what it set up.
        app.reset();
        ScreenTest::TearDown();
    }

    // Searches the whole object tree on each call and gives null when nothing has the name. Tests
    // that reopen the now-playing screen must call it again rather than keep a pointer from the
    // earlier opening.
    QQuickItem* item(const char* name) const { return main->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    // The model must already be a descendant of the main window, since the result is dereferenced
    // at once.
    zivo::LibraryScreenModel& libraryScreenModel() const { return *main->findChild<zivo::LibraryScreenModel*>(); }

    void click(QQuickItem* target)
    {
        // The click goes to the item's centre in window coordinates, so the item must have reached
        // its final place. An item 400 by 56 with its corner at (0, 544) is clicked at (200, 572).
        QTest::mouseClick(main, Qt::LeftButton, {}, target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    }

    // Makes the window the one that takes the keys.
    static void activate(QWindow* window)
    {
        // Activation is only a request to the window system, so the focus window is polled until
        // the change has happened.
        window->requestActivate();
        ASSERT_TRUE(zivo::test::waitUntil([&] { return QGuiApplication::focusWindow() == window; }));
    }

    // Starts a track and sets the model's flag directly, without going through the mini player. On
    // return the layer is in its final place and can be clicked.
    void openNowPlaying()
    {
        ASSERT_TRUE(app->navigator().playFile(QString::fromStdString(zivo::test::mediaPath("long-tone.mp3").string())));
        libraryScreenModel().setShowingNowPlaying(true);
        ASSERT_TRUE(zivo::test::waitUntil([&] { return nowPlayingShown(); }));
    }

    bool nowPlayingShown() const
    {
        const QQuickItem* layer = item("nowPlayingLayer");
        // Visibility alone is not enough: a layer that is drawn but whose top is not yet at 0 does
        // not count as shown.
        return layer->isVisible() && layer->y() == 0;
    }

    // Declared before app, so the folders exist when the app is built and are destroyed after it.
    zivo::test::UserFolders folders;
    std::unique_ptr<zivo::ZIVOPlayerApp> app;
    QQuickWindow* main = nullptr;
};

TEST_F(MainWindowPlayback, TheMiniPlayerOpensTheNowPlayingScreenAndEscapeInAnyWindowClosesIt)
{
    EXPECT_FALSE(item("miniPlayer")->isVisible()) << "nothing is current";
    ASSERT_TRUE(app->navigator().playFile(QString::fromStdString(zivo::test::mediaPath("long-tone.mp3").string())));
    // At the bottom, once the library screen has laid itself out again.
    const auto bottom = [&] { return item("miniPlayer")->mapToScene({0, item("miniPlayer")->height()}).y(); };
    // The bar may become visible before it has its final position, so both are waited for
    // together. In a window 600 high, a bar 56 high has to start at exactly 544.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return item("miniPlayer")->isVisible() && bottom() == main->height(); }))
        << bottom();
    EXPECT_FALSE(item("nowPlayingLayer")->isVisible());

    click(item("miniPlayer"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return nowPlayingShown(); }));
    EXPECT_FALSE(item("navigation")->isVisible()) << "the library under the whole screen is not drawn";

    // A second window gets the Escape, which shows that the key is not tied to the main window.
    app->windows().openWindow(u"video"_s);
    auto* video = qobject_cast<QQuickWindow*>(app->windows().window(u"video"_s));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return video->isExposed(); }));
    QTest::keyClick(video, Qt::Key_Escape);
    // The flag is read straight after the key, while the layer's disappearance is waited for.
    EXPECT_FALSE(libraryScreenModel().showingNowPlaying());
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !item("nowPlayingLayer")->isVisible(); }));
    EXPECT_TRUE(item("navigation")->isVisible());
    EXPECT_EQ(item("nowPlaying")->property("item").value<QObject*>(), nullptr) << "made afresh each time";

    // Without the screen Escape is left alone.
    QTest::keyClick(main, Qt::Key_Escape);
    EXPECT_FALSE(libraryScreenModel().showingNowPlaying());
}

// Counts hand-overs in three stretches of playback: before the screen opens, while it shows and
// after it closes. The sound runs through all three, so the screen is what makes the difference.
TEST_F(MainWindowPlayback, TheMetersReachTheGuiThreadOnlyWhileTheNowPlayingScreenShowsThem)
{
    const zivo::AudioPlayerEngine& engine = app->audioEngine();
    // Measures time by the engine's position, not by a clock, so a slow machine still plays the
    // same amount of sound. Called at 0.3 with 0.5, it waits for position 0.8. The engine must be
    // playing with enough of the track left, or the wait fails.
    const auto playFor = [&](double seconds) {
        const double start = engine.position();
        return zivo::test::waitUntil([&] { return engine.position() >= start + seconds; });
    };
    // Each call makes its own counter and reads it before it goes out of scope. The check inside
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto blocksHandedOver = [&] {
        const zivo::test::GuiHandOvers handOvers;
        EXPECT_TRUE(playFor(0.5));
        return handOvers.count();
    };
    ASSERT_TRUE(app->navigator().playFile(QString::fromStdString(zivo::test::mediaPath("long-tone.mp3").string())));
    // Playback must have begun before playFor reads its starting position.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine.isPlaying(); }));
    // The track's tags are read meanwhile.
    ASSERT_TRUE(playFor(0.3));
    EXPECT_EQ(blocksHandedOver(), 0) << "the library screen shows no meters";

    libraryScreenModel().setShowingNowPlaying(true);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return nowPlayingShown(); }));
    // Only a lower bound, because the exact number varies with timing.
    EXPECT_GT(blocksHandedOver(), 5) << "the scope and the meter follow the sound";

    libraryScreenModel().setShowingNowPlaying(false);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return !item("nowPlayingLayer")->isVisible(); }));
    // Blocks on their way when the screen went still arrive.
    ASSERT_TRUE(playFor(0.2));
    EXPECT_EQ(blocksHandedOver(), 0) << "the closed screen's meters are let go";
}

// The screen is built from its file each time it shows: every time it shows the player's track, and its own
// close button hides it.
TEST_F(MainWindowPlayback, TheNowPlayingScreenShowsThePlayerEachTimeItOpensAndItsCloseButtonHidesIt)
{
    for (int opening = 0; opening < 2; ++opening) {
        // The first round starts the track and the second only raises the flag, so the second
        // title has to come from a track that was already playing when the screen was built.
        if (opening == 0)
            openNowPlaying();
        else
            libraryScreenModel().setShowingNowPlaying(true);
        ASSERT_TRUE(zivo::test::waitUntil([&] { return nowPlayingShown(); })) << opening;
        // Looked up in each round, as the title from the round before went with its screen.
        const QQuickItem* title = item("title");
        ASSERT_NE(title, nullptr) << opening;
        EXPECT_EQ(title->property("text").toString(), app->audioEngine().displayTitle()) << opening;
        // The fixed text backs up the comparison above, which two empty strings would also pass.
        EXPECT_EQ(title->property("text").toString(), u"long-tone"_s) << opening;

        click(item("close"));
        EXPECT_FALSE(libraryScreenModel().showingNowPlaying()) << opening;
        EXPECT_TRUE(zivo::test::waitUntil([&] { return !item("nowPlayingLayer")->isVisible(); })) << opening;
        // The screen object must be gone, not merely hidden, or the next round would not test a
        // newly built one.
        EXPECT_EQ(item("nowPlaying")->property("item").value<QObject*>(), nullptr) << opening;
    }
}

TEST_F(MainWindowPlayback, EscapeClosesAnAlertOrTheSettingsSheetBeforeTheNowPlayingScreen)
{
    openNowPlaying();
    activate(main);

    // A heads-up over the screen, such as a track that cannot be played.
    app->library().setLastMessage(u"Something went wrong."_s);
    // The dialog is null until it is shown, so that is tested before its property. Waiting for
    // opened, not just for its presence, keeps the Escape from arriving too early.
    const auto alertOpen = [&] {
        const QObject* alert = zivo::test::shownObject<QObject>(main, u"headsUpDialog"_s);
        return alert && alert->property("opened").toBool();
    };
    ASSERT_TRUE(zivo::test::waitUntil(alertOpen));
    QTest::keyClick(main, Qt::Key_Escape);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return zivo::test::shownObject<QObject>(main, u"headsUpDialog"_s) == nullptr; }));
    EXPECT_TRUE(app->library().lastMessage().isEmpty()) << "dismissed";
    // The Escape that dismissed the alert must not go on to close the screen beneath it.
    EXPECT_TRUE(libraryScreenModel().showingNowPlaying());

    // The settings sheet, on its first page and on the licences page.
    for (const bool licences : {false, true}) {
        // The first pass lets Escape close the sheet from its first page. The second turns to the
        // licences page, checks only that the now-playing screen stays, and then closes the sheet
        // itself.
        app->windows().openWindow(u"settings"_s);
        QWindow* settings = app->windows().window(u"settings"_s);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(zivo::test::waitUntil([&] { return settings->isExposed(); }));
        activate(settings);
        if (licences) {
            QMetaObject::invokeMethod(zivo::test::shownObject(settings, u"settingsView"_s), "showLicences");
            QTest::keyClick(settings, Qt::Key_Escape);
            EXPECT_TRUE(libraryScreenModel().showingNowPlaying()) << "the sheet keeps its Escape";
            settings->close();
        } else {
            QTest::keyClick(settings, Qt::Key_Escape);
            EXPECT_TRUE(zivo::test::waitUntil([&] { return app->windows().window(u"settings"_s) == nullptr; }));
            EXPECT_TRUE(libraryScreenModel().showingNowPlaying());
        }
        // The next pass asks for a window of the same name, so the old one has to be gone first.
        ASSERT_TRUE(zivo::test::waitUntil([&] { return app->windows().window(u"settings"_s) == nullptr; }));
    }

    // The settings window had the focus. With the alert and the sheet both gone, the same key now
    // reaches the now-playing screen.
    activate(main);
    QTest::keyClick(main, Qt::Key_Escape);
    EXPECT_FALSE(libraryScreenModel().showingNowPlaying());
}

TEST_F(MainWindowPlayback, APlaylistsScreenIsPushedByItsIdAndGoesBack)
{
    // Created without tracks, which is why the empty state is expected on its page.
    const zivo::Playlist playlist = app->library().createPlaylist(u"Evening"_s, {});
    // An untyped parameter of a QML function is a QVariant, so the id is wrapped in one; the call
    // would not find the function with the id's own type.
    QMetaObject::invokeMethod(main, "showPlaylist", Q_ARG(QVariant, QVariant::fromValue(playlist.id)));
    QQuickItem* navigation = item("navigation");
    // Depth 2 is the first page plus the pushed one. The page is inspected only after the stack
    // stops being busy.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return navigation->property("depth").toInt() == 2 && !navigation->property("busy").toBool(); }));
    auto* page = navigation->property("currentItem").value<QQuickItem*>();
    // Searching inside the pushed page keeps a title on the page beneath from passing the check.
    EXPECT_EQ(zivo::test::findShown(page, u"navigationTitle"_s)->property("text").toString(), u"Evening"_s);
    EXPECT_TRUE(item("emptyState")->isVisible());

    click(item("back"));
    EXPECT_TRUE(zivo::test::waitUntil([&] { return navigation->property("depth").toInt() == 1; }));
}

} // namespace
