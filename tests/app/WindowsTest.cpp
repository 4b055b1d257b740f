/*
 * Starts the real application object and checks which windows open, how they look, what objects
 * they are given and when the program ends. The fixture launches the application before each of
 * its tests, which then reach the windows by string id through the window manager. Closing a
 * window and destroying it are separate moments, so tests that care about destruction hold a
 * QPointer and wait on the event loop. One test writes library files to disk before the
 * application exists, and the last suite runs the event loop itself while closing three windows in
 * several orders.
 */
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "tests/app/QStringPrinter.h"
#include "tests/app/UserFolders.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Controls/ThumbnailTile.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "ZIVOPlayer/App/QmlModules.h"

using namespace Qt::StringLiterals;

namespace {

class Windows : public testing::Test {
protected:
    void SetUp() override { app.windows().launch(); }

    QWindow* window(const QString& id) { return app.windows().window(id); }

    void open(const QString& id) { app.windows().openWindow(id); }

    static int visibleWindows()
    {
        // Qt lists hidden top-level windows here as well, so they are filtered by visibility.
        const auto windows = QGuiApplication::topLevelWindows();
        return static_cast<int>(std::ranges::count_if(windows, &QWindow::isVisible));
    }

    // Reads an object pointer out of a property of the window and casts it to T. The result is
    // null if the property is absent or holds an object of another type. The window itself must be
    // open, since its pointer is used unchecked.
    template <typename T>
    T* environment(const QString& id, const char* name)
    {
        return qobject_cast<T*>(window(id)->property(name).value<QObject*>());
    }

    // Members are built in declaration order and destroyed in reverse, so the folders are in place
    // before the application is constructed and outlive it.
    zivo::test::UserFolders folders;
    zivo::ZIVOPlayerApp app;
};

TEST_F(Windows, LaunchOpensOnlyMain)
{
    ASSERT_NE(window(u"main"_s), nullptr);
    EXPECT_TRUE(window(u"main"_s)->isVisible());
    EXPECT_EQ(window(u"video"_s), nullptr);
    EXPECT_EQ(window(u"photos"_s), nullptr);
    EXPECT_EQ(visibleWindows(), 1);
}

TEST_F(Windows, DeclaresTitlesAndSizes)
{
    const struct {
        QString id;
        QString title;
        QSize size;
        QSize minimum;
    } scenes[] = {
        {u"main"_s, u"ZIVO Player"_s, {900, 700}, {420, 560}},
        {u"video"_s, u"Video"_s, {1100, 680}, {640, 420}},
        {u"photos"_s, u"Photos"_s, {1100, 720}, {640, 480}},
        {u"settings"_s, u"About"_s, {540, 680}, {480, 560}},
    };
    // The main window is already open from SetUp, so asking for it here hands back the existing
    // one, and the table can treat the four ids alike.
    for (const auto& scene : scenes) {
        open(scene.id);
        QWindow* opened = window(scene.id);
        ASSERT_NE(opened, nullptr) << scene.id.toStdString();
        EXPECT_EQ(opened->title(), scene.title);
        EXPECT_EQ(opened->size(), scene.size) << scene.id.toStdString();
        EXPECT_EQ(opened->minimumSize(), scene.minimum) << scene.id.toStdString();
    }
}

TEST_F(Windows, SettingsIsASheetOfMainMadeAnewEachTime)
{
    open(u"settings"_s);
    // A QPointer turns null when its window is destroyed, which is what the wait after close()
    // looks for. A plain pointer would dangle there.
    QPointer<QWindow> settings = window(u"settings"_s);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->transientParent(), window(u"main"_s));
    EXPECT_EQ(settings->type(), Qt::Dialog) << "the type whose transient parent the window manager hears of";
    EXPECT_EQ(settings->modality(), Qt::WindowModal);
    // By the declared minimum sizes this is 480 against 420.
    EXPECT_GT(settings->minimumWidth(), window(u"main"_s)->minimumWidth());

    settings->close();
    EXPECT_TRUE(zivo::test::waitUntil([&] { return settings.isNull(); }));
    EXPECT_TRUE(window(u"main"_s)->isVisible());
    open(u"settings"_s);
    ASSERT_NE(window(u"settings"_s), nullptr);
    EXPECT_TRUE(window(u"settings"_s)->isVisible());
}

TEST_F(Windows, AskingAgainForAnOpenWindowKeepsOneWindowPerId)
{
    for (const QString& id : {u"main"_s, u"video"_s, u"photos"_s}) {
        open(id);
        QWindow* first = window(id);
        ASSERT_NE(first, nullptr);
        // Minimizing first makes the second request observable: it has to return the same window
        // and also restore it, so a request that did nothing would fail.
        first->showMinimized();
        open(id);
        EXPECT_EQ(window(id), first) << id.toStdString();
        EXPECT_FALSE(first->windowStates().testFlag(Qt::WindowMinimized)) << id.toStdString();
    }
    EXPECT_EQ(visibleWindows(), 3);

    // A closed window is gone with its content; the next request builds a new one.
    QPointer<QWindow> closed = window(u"video"_s);
    closed->close();
    // The id is free as soon as close() returns, although the object may live on until the event
    // loop deletes it. The wait below covers that second part.
    EXPECT_EQ(window(u"video"_s), nullptr);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return closed.isNull(); }));
    // Two requests in a row must still end in one window, which brings the visible count back to
    // three: main, photos and the new video window.
    open(u"video"_s);
    open(u"video"_s);
    ASSERT_NE(window(u"video"_s), nullptr);
    EXPECT_TRUE(window(u"video"_s)->isVisible());
    EXPECT_EQ(visibleWindows(), 3);
}

TEST_F(Windows, ContentsShareTheApplicationsModelsAndReceiveOnlyTheirOwn)
{
    open(u"video"_s);
    open(u"photos"_s);
    for (const QString& id : {u"main"_s, u"video"_s, u"photos"_s})
        EXPECT_EQ(environment<zivo::WindowManager>(id, "windowManager"), &app.windows()) << id.toStdString();

    EXPECT_EQ(environment<zivo::MediaLibrary>(u"main"_s, "library"), &app.library());
    EXPECT_EQ(environment<zivo::Navigator>(u"main"_s, "navigator"), &app.navigator());
    EXPECT_EQ(environment<zivo::VideoWindowModel>(u"video"_s, "videoWindow"), &app.videoWindow());
    EXPECT_EQ(environment<zivo::PhotoWindowModel>(u"photos"_s, "photoWindow"), &app.photoWindow());

    // A property that a window was not given reads as an invalid QVariant. The video and photo
    // windows must lack the library and each other's model.
    for (const char* name : {"library", "photoWindow"})
        EXPECT_FALSE(window(u"video"_s)->property(name).isValid()) << name;
    for (const char* name : {"library", "videoWindow"})
        EXPECT_FALSE(window(u"photos"_s)->property(name).isValid()) << name;
}

TEST_F(Windows, TheLibraryRowsShowThumbnailsFromTheApplicationsCache)
{
    QTemporaryDir user;
    const QString photo = user.filePath(u"photo.png"_s);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(photo));
    app.library().importFiles({QUrl::fromLocalFile(photo)});

    // The rows a list view makes are the window's items, not its objects' children: looked for item by item.
    const std::function<void(QQuickItem*, QList<zivo::ThumbnailTile*>&)> collect = [&](QQuickItem* item, auto& found) {
        if (auto* tile = qobject_cast<zivo::ThumbnailTile*>(item))
            found.append(tile);
        for (QQuickItem* child : item->childItems())
            collect(child, found);
    };
    QList<zivo::ThumbnailTile*> tiles;
    ASSERT_TRUE(zivo::test::waitUntil([&] {
        // The list is rebuilt on each poll, since the view may create or replace rows between
        // polls. The check for emptiness is needed because all_of is true for an empty list, which
        // would end the wait before a row exists.
        tiles.clear();
        collect(qobject_cast<QQuickWindow*>(window(u"main"_s))->contentItem(), tiles);
        return !tiles.isEmpty() && std::ranges::all_of(tiles, &zivo::ThumbnailTile::hasImage);
    }));
    for (const zivo::ThumbnailTile* tile : tiles)
        EXPECT_EQ(tile->cache(), &app.thumbnails());
    // One photo was imported, so one decode has to serve however many tiles show it.
    EXPECT_EQ(app.thumbnails().statistics().decodes, 1);
}

TEST_F(Windows, FilesTheSystemOpensJoinTheLibraryEvenWhenMainHasNoLibraryScreen)
{
    QTemporaryDir user;
    const QString song = user.filePath(u"song.mp3"_s);
    const QString folder = user.filePath(u"Alps"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both files stay empty, because the test looks at names and playlists and not at contents.
    // One lies loose and the other inside the folder, so both kinds of URL are covered.
    for (const QString& path : {song, QDir(folder).filePath(u"x.mp3"_s)}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The window loses its library screen's model (its bindings complain of it).
    auto* libraryScreenModel = window(u"main"_s)->findChild<zivo::LibraryScreenModel*>();
    ASSERT_NE(libraryScreenModel, nullptr);
    delete libraryScreenModel;

    bool walked = false;
    // Connected before the URLs are opened, so the signal cannot be missed. Its arrival marks the
    // point from which the folder's content can be checked.
    QObject::connect(&app.library(), &zivo::MediaLibrary::folderImportFinished, [&walked] { walked = true; });
    app.navigator().openURLs({QUrl::fromLocalFile(song), QUrl::fromLocalFile(folder)});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return walked; }));
    QStringList names;
    for (const zivo::MediaItem& item : app.library().items())
        names.append(item.displayName);
    // Sorted because the order in which the loose file and the folder's content arrive is not
    // under test.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"song.mp3"_s, u"x.mp3"_s}));
    // The opened folder becomes a playlist bearing its name, while the loose song makes none.
    ASSERT_EQ(app.library().playlists().size(), 1);
    EXPECT_EQ(app.library().playlists().front().name, u"Alps"_s);
}

TEST(Launch, TheLibraryIsLoadedWhenMainFirstShows)
{
    const zivo::test::UserFolders folders;
    const zivo::MediaItem item{QUuid::createUuid(), u"song.mp3"_s, zivo::MediaKind::audio, QByteArray("bookmark"),
                               std::nullopt, 800'000'000.0};
    const zivo::Playlist playlist{QUuid::createUuid(), u"Mix"_s, {item.id}, 800'000'001.0};
    // The files are written before the application object exists, so the items found after launch
    // can only have come from disk.
    ASSERT_TRUE(QDir().mkpath(folders.dataFolder()));
    for (const auto& [name, bytes] : {std::pair{"library.json", zivo::encodeItems({item})},
                                      std::pair{"playlists.json", zivo::encodePlaylists({playlist})}}) {
        QFile file(QDir(folders.dataFolder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QFile::write returns the number of bytes taken, so comparing it with the size catches a
        // short write or an error, which gives -1.
        ASSERT_EQ(file.write(bytes.value()), bytes->size());
    }

    zivo::ZIVOPlayerApp app;
    app.windows().launch();
    QWindow* main = app.windows().window(u"main"_s);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->isVisible());
    // Goes through main's own property to see the library that the window was given. Nothing waits
    // between launch() and these checks, so loading must be finished when launch() returns.
    const auto* library = qobject_cast<zivo::MediaLibrary*>(main->property("library").value<QObject*>());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->items(), QList<zivo::MediaItem>{item});
    EXPECT_EQ(library->playlists(), QList<zivo::Playlist>{playlist});
}

// The program runs until the last of its windows closes, whichever that is.
class ClosingWindows : public Windows, public testing::WithParamInterface<std::array<std::string_view, 3>> {};

TEST_P(ClosingWindows, QuitsWhenTheLastWindowCloses)
{
    open(u"video"_s);
    open(u"photos"_s);
    const auto order = GetParam();

    // Each close runs in its own turn of the event loop, so a quit that an earlier close caused
    // ends the loop before the next close.
    int closed = 0;
    // The lambda schedules itself again through this variable, so it needs a named std::function
    // that stays alive until exec() returns.
    std::function<void()> closeNext = [&] {
        window(QString::fromUtf8(order[closed]))->close();
        // If the loop ended after the first of the three closes, this would stay at 1 and the
        // check after exec() would fail.
        ++closed;
        if (closed < static_cast<int>(order.size()))
            QTimer::singleShot(0, closeNext);
    };
    QTimer::singleShot(0, closeNext);
    // If closing the last window did not quit the program, exec() would hang. The deadline then
    // ends the loop with code 1, which the check for 0 rejects.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    deadline.start(zivo::test::timeBound(std::chrono::seconds(10)));

    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(visibleWindows(), 0);
}

// Across the three orders, main, video and photos each come last once. The generated test names
// use that last id, giving mainLast, videoLast and photosLast.
INSTANTIATE_TEST_SUITE_P(CloseOrders, ClosingWindows,
                         testing::Values(std::array<std::string_view, 3>{"video", "photos", "main"},
                                         std::array<std::string_view, 3>{"main", "photos", "video"},
                                         std::array<std::string_view, 3>{"main", "video", "photos"}),
                         [](const auto& info) { return std::string(info.param.back()) + "Last"; });

} // namespace
