// Writes a PNG of every screen and state the program has, in one language, from a seeded temporary
// library: zivo_screenshots <output folder> <en|es>. scripts/screenshots runs it under Xvfb.
#include "ZIVOPlayer/Style/SymbolTable.h"
#include "ZIVOPlayer/Style/Theme.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"
#include "ZIVOPlayer/Imaging/ThumbnailCache.h"
#include "ZIVOPlayer/Photos/PhotoViewerModel.h"
#include "ZIVOPlayer/Photos/PhotoZoom.h"

#include "ZIVOPlayer/Screens/VideoChromeModel.h"
#include "ZIVOPlayer/Video/VideoSession.h"
#include "Kordo/Player/Player.h"
#include "Kordo/Video/VideoSurface.h"
#include "platform/pip/PiPWindow.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/QuickItems.h"
#include "tests/screens/TrackListScreen.h"
#include "tests/support/FixtureItem.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "ZIVOPlayer/App/QmlModules.h"

using namespace Qt::StringLiterals;

namespace {

// Everything the shared pieces of the look draw, on the screen background.
const QString gallery = uR"(
import QtQuick
import ZIVOPlayer

Item {
    id: root
    required property var items
    required property var symbols
    required property ThumbnailCache thumbnails
    width: 900
    height: 700

    ScreenBackground { anchors.fill: parent }

    Column {
        x: 24; y: 24
        spacing: 18

        Row {
            spacing: 14
            Repeater {
                model: root.items
                ThumbnailView { required property var modelData; item: modelData; thumbnails: root.thumbnails }
            }
        }

        Row {
            spacing: 28
            SignatureView { size: 26 }
            SignatureView { size: 22; anchors.verticalCenter: parent.verticalCenter }
        }

        Row {
            spacing: 16
            Repeater {
                model: [["title3", Theme.title3], ["headline", Theme.headline], ["body", Theme.body],
                        ["subheadline", Theme.subheadline], ["footnote", Theme.footnote],
                        ["caption", Theme.caption], ["caption2", Theme.caption2]]
                Text { required property var modelData; text: modelData[0]; font: modelData[1]; color: Theme.primaryText }
            }
        }

        Row {
            spacing: 12
            Rectangle { width: 120; height: 28; radius: 6; color: Theme.amber }
            Rectangle { width: 120; height: 28; radius: 6; color: Theme.rowFill }
            Text { text: "secondary"; font: Theme.body; color: Theme.secondaryText }
            Text { text: "tertiary"; font: Theme.body; color: Theme.tertiaryText }
            Text { text: "12:34 / 56:07"; font: Theme.systemFont(12, Font.Medium, true); color: Theme.primaryText }
        }

        Grid {
            columns: 5
            columnSpacing: 10
            rowSpacing: 6
            Repeater {
                model: root.symbols
                Row {
                    required property string modelData
                    spacing: 6
                    width: 160
                    Icon { name: parent.modelData; size: 20; color: Theme.amber; width: 26 }
                    Text { text: parent.modelData; font: Theme.caption2; color: Theme.secondaryText
                           width: 128; elide: Text.ElideRight; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
}
)"_s;

// A frame of the video has reached the window's picture.
bool pictureShows(QQuickItem* item)
{
    // A surface exists before its first frame is decoded, so its presence proves nothing; a frame
    // size that is not empty does. A surface still without a frame falls through to its children
    // like any other item.
    if (const auto* surface = qobject_cast<kordo::VideoSurface*>(item); surface && !surface->frameSize().isEmpty())
        return true;
    for (QQuickItem* child : item->childItems())
        if (pictureShows(child))
            return true;
    return false;
}

// Makes the files the pictures are taken from, in two places: the "user" folder stands for
// wherever the user keeps files to import, and the Documents folder is where the library keeps its
// own. The methods are const because they change the disk and not the object.
class Seed {
public:
    Seed()
    {
        QDir().mkpath(m_folders.documentsFolder());
        QDir().mkpath(m_root.filePath(u"user"_s));
    }

    // The user's songs, with and without a cover; the long one plays through the screenshots.
    QList<QUrl> songs() const
    {
        return {copy("long-tone.mp3", u"Evening Walk.mp3"_s), copy("cover.mp3", u"cover.mp3"_s), copy("tone.flac", u"tone.flac"_s)};
    }

    // The user's photos and videos.
    QList<QUrl> photosAndVideos() const
    {
        QList<QUrl> files;
        // Writes the bytes under the user folder and records the URL, in the order of the calls.
        // The photos are drawn here, one wide (640x480) and one tall (480x640), while the clips
        // below are copied from the test media.
        const auto add = [&](const QString& name, const QByteArray& bytes) {
            zivo::test::writeFile(m_root.filePath(u"user/"_s + name), bytes);
            files.append(QUrl::fromLocalFile(m_root.filePath(u"user/"_s + name)));
        };
        add(u"Beach.jpg"_s, zivo::test::encoded(zivo::test::bands({640, 480}, {QColor(90, 160, 230), QColor(240, 220, 160)}), "JPEG"));
        add(u"Tower.png"_s, zivo::test::encoded(zivo::test::bands({480, 640}, {Qt::darkCyan, Qt::white, Qt::darkGray}), "PNG"));
        files.append(copy("clip.mp4", u"clip.mp4"_s));
        files.append(copy("clip-rotated.mp4", u"clip-rotated.mp4"_s));
        return files;
    }

    // A folder of songs, which becomes a playlist.
    QUrl album(const QString& name) const
    {
        // The name becomes a subfolder: "Sunday Album" gives user/Sunday Album/tone.mp3 and two
        // more beside it. The URLs of the songs are dropped, since the folder is what gets
        // imported.
        for (const char* song : {"tone.mp3", "tone.ogg", "tone.wav"})
            copy(song, name + u'/' + QString::fromLatin1(song));
        return QUrl::fromLocalFile(m_root.filePath(u"user/"_s + name));
    }

    // The folder the user's files are in.
    QUrl folder() const { return QUrl::fromLocalFile(m_root.filePath(u"user"_s)); }

    // A file in the Documents folder, as the library's copies of files lie; not imported.
    zivo::MediaItem documentsFile(const QString& name, const QByteArray& bytes) const
    {
        // The file lies directly in the Documents folder, so its bare name is enough to find it
        // there and also serves as the display name. A new id is made at each call: two calls with
        // one name give two different items.
        zivo::test::writeFile(QDir(m_folders.documentsFolder()).filePath(name), bytes);
        return zivo::MediaItem{QUuid::createUuid(), name, zivo::MediaKind::image, std::nullopt, name, 0};
    }

private:
    QUrl copy(const char* media, const QString& name) const
    {
        const QString path = m_root.filePath(u"user/"_s + name);
        // QFile::copy does not make folders, and the name may hold one, as the names from album()
        // do.
        QDir().mkpath(QFileInfo(path).path());
        // QFile::copy does not overwrite. A second call for the same name leaves the first copy in
        // place and returns the same URL, which lets album() be called twice for one folder.
        QFile::copy(QString::fromStdString(zivo::test::mediaPath(media).string()), path);
        return QUrl::fromLocalFile(path);
    }

    zivo::test::UserFolders m_folders;
    QTemporaryDir m_root;
};

// A landscape large enough to be worth zooming into: a sky graded down to the horizon, a sun and rows
// of hills, each nearer one lower.
struct Landscape {
    // Gradient stops: 0 is the top of the image and 1 the horizon.
    QList<std::pair<qreal, QColor>> sky;
    QColor sun;
    // The mean height of each row's ridge, in pixels from the top, with its colour. Listed from
    // far to near, since later rows are painted over earlier ones.
    QList<std::pair<int, QColor>> hills;
};

QImage painted(const Landscape& scene)
{
    QImage image(2400, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient ends at y = 1100, not at the bottom edge: a stop at 0.6 lies at y = 660. Below
    // 1100 the last colour carries on, where the hills cover most of it.
    QLinearGradient sky(0, 0, 0, 1100);
    for (const auto& [at, colour] : scene.sky)
        sky.setColorAt(at, colour);
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scene.sun);
    // Painted after the sky and before the hills, so that the sun sets behind them. It reaches
    // from y = 850 to 1150, and a first ridge at 950 never lies lower than 1040, so its lower part
    // is hidden.
    painter.drawEllipse(QPointF(1500, 1000), 150, 150);
    for (const auto& [top, colour] : scene.hills) {
        // Starts in the bottom left corner and ends in the bottom right one, so the filled shape
        // reaches from the ridge down to the edge of the image.
        QPainterPath hills(QPointF(0, 1600));
        for (int x = 0; x <= 2400; x += 200)
            hills.lineTo(x, top + 90 * std::sin(x / 310.0 + top));
        hills.lineTo(2400, 1600);
        painter.fillPath(hills, colour);
    }
    return image;
}

QImage dusk()
{
    return painted({.sky = {{0, QColor(28, 36, 92)}, {0.6, QColor(214, 110, 90)}, {1, QColor(250, 196, 120)}},
                    .sun = QColor(255, 226, 160),
                    .hills = {{950, QColor(70, 52, 90)}, {1120, QColor(40, 30, 60)}, {1300, QColor(18, 14, 30)}}});
}

// Snow under a pale sky: bright from edge to edge.
QImage snowfield()
{
    return painted({.sky = {{0, QColor(236, 242, 250)}, {1, QColor(252, 252, 250)}},
                    .sun = QColor(255, 252, 238),
                    .hills = {{950, QColor(244, 247, 252)}, {1120, QColor(250, 251, 253)}, {1300, Qt::white}}});
}

template <typename T = QQuickItem>
T* find(QQuickWindow* window, const char* name)
{
    // Null when nothing shown has that name, and also when the object found is of another class,
    // so a caller that can go on without it tests the result.
    return qobject_cast<T*>(zivo::test::findShown(window->contentItem(), QString::fromLatin1(name)));
}

// Scrolls a flickable to its end.
void scrollToEnd(QQuickWindow* window, const char* name)
{
    // Content 900 high in a view of 560 is scrolled to 340. Content shorter than the view would
    // give a negative position, so it stays at 0.
    if (QQuickItem* flickable = find(window, name))
        flickable->setProperty("contentY", std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height()));
}

// Presses on the row and swipes it slowly to the left by `distance`, held there; the function returned
// lets go.
std::function<void()> holdSwipe(QQuickWindow& window, QQuickItem* row, qreal distance)
{
    // Starts near the right end to leave room for the way left: in a row 400 wide, a swipe of 100
    // goes from 320 to 220.
    const QPointF start = row->mapToScene(QPointF(row->width() * 0.8, row->height() / 2));
    const QPointF end = start - QPointF(distance, 0);
    const auto send = [&window](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons, ulong time) {
        QMouseEvent event(type, at, window.mapToGlobal(at), button, buttons, {}, QPointingDevice::primaryPointingDevice());
        // Handlers work out speed from these times, not from the clock, so the swipe is equally
        // slow on any machine: 100 pixels between 1000 and 1800 ms is 125 pixels a second.
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&window, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, 1000);
    // Small steps, as a hand would make, rather than one jump. A move names no button of its own
    // but reports the left one as still held, which is what makes it a drag.
    for (int step = 1; step <= 8; ++step)
        send(QEvent::MouseMove, start + (end - start) * step / 8, Qt::NoButton, Qt::LeftButton, 1000 + 100 * step);
    // The release comes at 5000, long after the last move at 1800, so it does not count as a
    // flick. The function keeps a reference to the window through send, so it must be called while
    // the window exists.
    return [send, end] { send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, 5000); };
}

// Rests the pointer on the item, coming from beside it.
void hover(QQuickWindow& window, QQuickItem* item)
{
    if (!item)
        return;
    // Two moves, first 40 pixels to the right of the item and then its centre, so that the pointer
    // is seen to enter it. An item 30 wide gets x = 70 and then x = 15. No button is down, which
    // makes these hover moves.
    for (const QPointF at : {item->mapToScene(QPointF(item->width() + 40, item->height() / 2)),
                             item->mapToScene(QPointF(item->width() / 2, item->height() / 2))}) {
        QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {}, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(&window, &move);
    }
}

// Takes the pictures of windows and names the files. Folder and language stay the same for the
// run; settling needs neither, so it is static and can also be used alone to bring a window to a
// size before something is clicked or hovered.
class Camera {
public:
    Camera(QString folder, QString language) : m_folder(std::move(folder)), m_language(std::move(language)) {}

    void take(QQuickWindow* window, const QString& name, QSize size)
    {
        settle(window, size);
        // The first arg fills %1 and %2 in one pass and leaves %3 and %4 for the numbers:
        // "en-main-library-900x700.png". The size is part of the name, so one state taken at two
        // sizes gives two files.
        const QString file = QDir(m_folder).filePath(u"%1-%2-%3x%4.png"_s.arg(m_language, name).arg(size.width()).arg(size.height()));
        // A picture that cannot be written is reported and the run goes on with the next. Standard
        // output holds just the files written.
        if (!window->grabWindow().save(file))
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
    }

    // Brings the window to that size and lets layout and thumbnails settle: once the rows are laid out, every video
    // and photo row shown has its picture (an audio row may rightly have none).
    static void settle(QQuickWindow* window, QSize size)
    {
        // A resize is a request that the window system answers later. The grab would otherwise
        // show the old layout.
        window->resize(size);
        zivo::test::waitUntil([&] { return window->isExposed() && window->size() == size; });
        // The condition is never true, so this is a plain pause of 400 ms. It has to come before
        // the next wait, which would pass at once while there are no tiles yet.
        zivo::test::waitUntil([] { return false; }, std::chrono::milliseconds(400));
        // The result is not looked at: when a thumbnail does not arrive in time, the picture is
        // taken without it.
        zivo::test::waitUntil([&] { return std::ranges::all_of(zivo::test::objectsBelow(window->contentItem()), hasItsPicture); });
    }

    static bool hasItsPicture(QObject* object)
    {
        // Whatever is not a visible thumbnail tile counts as done, so that the wait above depends
        // on tiles alone. A hidden tile may never load its image and would hold up the wait.
        const auto* tile = qobject_cast<QQuickItem*>(object);
        if (!tile || !object->inherits("zivo::ThumbnailTile") || !tile->isVisible())
            return true;
        return object->property("item").value<zivo::MediaItem>().kind == zivo::MediaKind::audio || object->property("hasImage").toBool();
    }

private:
    QString m_folder;
    QString m_language;
};


// Every state of the library screen, from an empty library to one with songs playing and playlists.
void takeLibraryScreens(zivo::ZIVOPlayerApp& app, QQuickWindow& main, const Seed& seed, Camera& camera)
{
    // The first size is the one the steps between pictures work at; takeBoth returns to it.
    const QList<QSize> sizes{{900, 700}, {420, 560}};
    const QSize large = sizes.front();
    auto& libraryScreenModel = *main.findChild<zivo::LibraryScreenModel*>();
    const auto shown = [&](const QString& name) { return zivo::test::shownObject(&main, name); };
    const auto click = [&](QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        // An item that was not found costs a message and probably a wrong picture, but not the
        // rest of the run.
        if (item)
            zivo::test::clickItem(&main, item, button);
        else
            std::fprintf(stderr, "nothing to click\n");
    };
    const auto closeMenus = [&] {
        // Closes submenus as well, since it goes through whatever menus are visible. A menu left
        // open would be in the next picture and could take the next click.
        for (QObject* object : zivo::test::objectsBelow(&main)) {
            if (object->inherits("QQuickMenu") && object->property("visible").toBool())
                QMetaObject::invokeMethod(object, "close");
        }
    };
    const auto takeBoth = [&](const QString& name) {
        for (const QSize size : sizes)
            camera.take(&main, name, size);
        // The loop ends at the small size. The clicks that follow expect the large layout.
        Camera::settle(&main, large);
    };
    const auto itemNamed = [&](const QString& name) {
        const QList<zivo::MediaItem>& items = app.library().items();
        // The name must be in the library, as the result of the search is used unchecked. What is
        // returned is a copy, which stays valid when the library's list changes later.
        return *std::ranges::find(items, name, &zivo::MediaItem::displayName);
    };

    // The order of the steps below matters: the pictures of empty states have to come before the
    // imports that fill them.
    takeBoth(u"main-empty"_s);

    // The first pick of a folder, from the empty library's button: its picker alone.
    click(shown(u"emptyAction"_s));
    QQuickItem* addFolder = nullptr;
    // The menu's items become visible some time after the click. The label is compared in its
    // translated form, with the context it is translated in, so that it is found in either
    // language.
    zivo::test::waitUntil([&] {
        for (QObject* object : zivo::test::objectsBelow(&main)) {
            if (object->inherits("QQuickMenuItem") && object->property("visible").toBool()
                && object->property("text").toString() == QCoreApplication::translate("LibraryScreen", "Add Folder as Playlist…"))
                addFolder = qobject_cast<QQuickItem*>(object);
        }
        return addFolder != nullptr;
    });
    click(addFolder);
    // Written before the picker opens, so that there is a folder for it to list. Nothing is
    // imported yet.
    seed.album(u"Sunday Album"_s);
    // The picker as drawn in the window, which also takes the folder to show.
    const auto picker = [&] {
        for (QObject* object : zivo::test::objectsBelow(&main)) {
            if (object->inherits("QQuickFolderDialogImpl") && object->property("visible").toBool())
                return object;
        }
        // The cast gives both returns the type QObject*, which the lambda's deduced return type
        // needs.
        return static_cast<QObject*>(nullptr);
    };
    if (zivo::test::waitUntil([&] { return picker() != nullptr; })) {
        picker()->setProperty("currentFolder", seed.folder());
        camera.take(&main, u"main-folder-picker"_s, large);
        // Rejected rather than accepted: the library must still be empty for the next picture.
        QMetaObject::invokeMethod(picker(), "reject");
    }

    libraryScreenModel.setFilter(zivo::LibraryFilter::playlists);
    takeBoth(u"main-playlists-empty"_s);

    // Songs first and alone. The library then has items but no photos, which is a different state
    // from an empty library.
    app.library().importFiles(seed.songs());
    libraryScreenModel.setFilter(zivo::LibraryFilter::photos);
    camera.take(&main, u"main-photos-nothing-yet"_s, large);

    app.library().importFiles(seed.photosAndVideos());
    libraryScreenModel.setFilter(zivo::LibraryFilter::all);
    takeBoth(u"main-library"_s);
    for (const auto& [filter, name] : {std::pair{zivo::LibraryFilter::audio, u"main-audio"_s},
                                       std::pair{zivo::LibraryFilter::video, u"main-video"_s},
                                       std::pair{zivo::LibraryFilter::photos, u"main-photos"_s}}) {
        libraryScreenModel.setFilter(filter);
        camera.take(&main, name, large);
    }
    // Back to the full list, because the rows clicked further down are of several kinds.
    libraryScreenModel.setFilter(zivo::LibraryFilter::all);

    const zivo::MediaItem song = itemNamed(u"Evening Walk.mp3"_s);
    app.audioEngine().play(app.library().items(zivo::MediaKind::audio), song.id);
    zivo::test::waitUntil([&] { return app.audioEngine().isPlaying(); });
    takeBoth(u"main-playing"_s);
    app.audioEngine().pause();
    camera.take(&main, u"main-paused"_s, large);

    click(shown(u"addButton"_s));
    camera.take(&main, u"main-import-menu"_s, large);
    closeMenus();

    // Rows are named by title without the extension, so "clip" is the row of clip.mp4, while
    // itemNamed takes the full name. The button is looked for below its row, as other rows have
    // one of the same name.
    const auto moreButton = [&](const QString& title) {
        QQuickItem* row = shown(u"row:"_s + title);
        return row ? zivo::test::shownObject(row, u"moreButton"_s) : nullptr;
    };
    click(moreButton(u"clip"_s));
    camera.take(&main, u"main-item-menu-video"_s, large);
    closeMenus();
    // Made before the menu opens, to give its submenu entries: one playlist with a song, one empty
    // and one with a song twice. Comparing characters puts "Mix 10" before "mix 2", and counting
    // numbers the other way round, so the picture shows which order is used.
    app.library().createPlaylist(u"Road trip"_s, {song});
    app.library().createPlaylist(u"Mix 10"_s, {});
    app.library().createPlaylist(u"mix 2"_s, {song, song});
    click(moreButton(u"tone"_s));
    camera.take(&main, u"main-item-menu"_s, large);
    QQuickItem* addToPlaylist = nullptr;
    // One pass without a wait is enough here, as the picture just taken gave the menu time to
    // open. The translation context differs from that of the folder entry above; with a wrong one
    // the English text would come back and match nothing in Spanish.
    for (QObject* object : zivo::test::objectsBelow(&main)) {
        if (object->property("text").toString() == QCoreApplication::translate("zivo::LibraryScreenModel", "Add to Playlist")
            && object->inherits("QQuickMenuItem") && object->property("visible").toBool())
            addToPlaylist = qobject_cast<QQuickItem*>(object);
    }
    click(addToPlaylist);
    camera.take(&main, u"main-item-menu-playlists"_s, large);
    closeMenus();

    libraryScreenModel.toggleSelecting();
    // Selecting is on, so the taps mark a song and a photo: a selection of two kinds.
    libraryScreenModel.handleTap(song.id);
    libraryScreenModel.handleTap(itemNamed(u"Beach.jpg"_s).id);
    takeBoth(u"main-selecting"_s);
    libraryScreenModel.removeSelection();
    takeBoth(u"main-removal-selection"_s);
    // Cancelled and not confirmed: the pictures after this use the same items.
    libraryScreenModel.cancelRemoval();
    libraryScreenModel.toggleSelecting();
    libraryScreenModel.requestRemoval(itemNamed(u"tone.flac"_s).id);
    camera.take(&main, u"main-removal-one"_s, large);
    libraryScreenModel.cancelRemoval();

    libraryScreenModel.newEmptyPlaylist();
    camera.take(&main, u"main-new-playlist"_s, large);
    libraryScreenModel.cancelNewPlaylist();

    bool walked = false;
    QObject::connect(&app.library(), &zivo::MediaLibrary::folderImportFinished, [&walked] { walked = true; });
    // The files of this album were already copied for the picker, so this gives the same folder.
    // It is walked in the background, hence the wait for the signal, which is connected before the
    // import starts so that it cannot be missed.
    app.library().importURLs({seed.album(u"Sunday Album"_s)});
    zivo::test::waitUntil([&] { return walked; });
    camera.take(&main, u"main-heads-up"_s, large);
    libraryScreenModel.dismissHeadsUp();
    takeBoth(u"main-playlists"_s);
    if (QQuickItem* road = shown(u"playlist:Road trip"_s)) {
        const auto release = holdSwipe(main, road, 100);
        camera.take(&main, u"main-playlist-swipe"_s, large);
        // Let go once the picture is taken. The row must not still be held when it is clicked with
        // the right button next.
        release();
    }
    click(shown(u"playlist:Road trip"_s), Qt::RightButton);
    camera.take(&main, u"main-playlist-menu"_s, large);
    closeMenus();
    // There is a first playlist, since several were created above.
    libraryScreenModel.beginRename(app.library().playlists().front().id);
    camera.take(&main, u"main-rename"_s, large);
    libraryScreenModel.cancelRename();
    libraryScreenModel.setFilter(zivo::LibraryFilter::all);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // The program's own name counts as the first argument. Wrong use returns 2, while a run that
    // breaks off later returns 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: zivo_screenshots <output folder> <en|es>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString language = QString::fromLatin1(argv[2]);
    QDir().mkpath(folder);
    QTranslator translator;
    // Installed before the app exists, so its texts are translated from the start. Without a
    // catalogue for the language they stay as written in the source, and the language still goes
    // into the file names.
    if (translator.load(u":/i18n/ZIVOPlayer_%1.qm"_s.arg(language)))
        QCoreApplication::installTranslator(&translator);

    // Declared outside the block that holds the app, so that the temporary folders are removed
    // after the app has gone.
    const Seed seed;
    Camera camera(folder, language);
    {
        // The audio player plays into nothing: a virtual X server has no sound device.
        zivo::ZIVOPlayerApp app(std::make_unique<zivo::test::TestOutput>(1));
        app.windows().launch();
        auto* main = qobject_cast<QQuickWindow*>(app.windows().window(u"main"_s));
        takeLibraryScreens(app, *main, seed, camera);

        // The now-playing screen: a tagged track with its cover plays, over and over, from the library's
        // audio items.
        const QList<QSize> mainSizes{{900, 700}, {420, 560}};
        const QList<zivo::MediaItem> audio = app.library().items(zivo::MediaKind::audio);
        const auto cover = std::ranges::find(audio, u"cover.mp3"_s, &zivo::MediaItem::displayName);
        if (cover == audio.end()) {
            std::fprintf(stderr, "the seeded library has no cover.mp3\n");
            return 1;
        }
        app.audioEngine().setRepeatMode(zivo::RepeatMode::one);
        app.audioEngine().play(audio, cover->id);
        zivo::test::waitUntil([&] { return app.audioEngine().isPlaying(); });
        main->findChild<zivo::LibraryScreenModel*>()->setShowingNowPlaying(true);
        const auto* layer = main->findChild<QQuickItem*>(u"nowPlayingLayer"_s);
        // Waits for the layer to have slid fully in, and for the queue sheet, which the steps
        // below look up and open.
        zivo::test::waitUntil([&] { return layer->y() == 0 && main->findChild<QObject*>(u"queueSheet"_s); });
        for (const QSize size : mainSizes)
            camera.take(main, u"now-playing"_s, size);
        // Moves the controls off their resting places, so that the picture shows them set: one
        // tone control clearly above zero and the other just below it.
        app.audioEngine().setVolume(0.62);
        app.audioEngine().setSpeed(1.25);
        app.audioEngine().setLow(4.4);
        app.audioEngine().setHigh(-0.4);
        app.audioEngine().setShuffle(true);
        camera.take(main, u"now-playing-adjusted"_s, {900, 700});

        app.audioEngine().addToQueue(audio);
        QObject* queueSheet = main->findChild<QObject*>(u"queueSheet"_s);
        QMetaObject::invokeMethod(queueSheet, "open");
        for (const QSize size : mainSizes)
            camera.take(main, u"queue"_s, size);
        // At the picture's size first: the button moves from under the pointer as the window grows.
        Camera::settle(main, {900, 700});
        hover(*main, find(main, "saveAsPlaylist"));
        camera.take(main, u"queue-tooltip"_s, {900, 700});
        // And off it again, for the pictures after.
        hover(*main, find(main, "queue"));
        if (auto* save = find(main, "saveAsPlaylist")) {
            zivo::test::clickItem(main, save);
            for (const QSize size : mainSizes)
                camera.take(main, u"queue-save-as-playlist"_s, size);
            // Closed without saving, so this dialog adds no playlist to those in the pictures
            // below.
            if (QObject* dialog = zivo::test::findShown(main->contentItem(), u"newPlaylist"_s))
                QMetaObject::invokeMethod(dialog, "close");
        }
        QMetaObject::invokeMethod(queueSheet, "close");
        main->findChild<zivo::LibraryScreenModel*>()->setShowingNowPlaying(false);
        // The layer lies over the window until it has gone and would hide the playlist opened
        // next.
        zivo::test::waitUntil([&] { return !layer->isVisible(); });

        // A playlist holding one track twice, and an empty one.
        const zivo::Playlist trip = app.library().createPlaylist(u"Night Drive"_s, audio + QList{*cover});
        const auto* navigation = main->findChild<QQuickItem*>(u"navigation"_s);
        // The navigation is busy while a page slides in. A picture taken then would show two pages
        // side by side.
        const auto pushed = [&] { return !navigation->property("busy").toBool(); };
        // Functions written in QML take their arguments as QVariant, so the id is wrapped in one.
        QMetaObject::invokeMethod(main, "showPlaylist", Q_ARG(QVariant, QVariant::fromValue(trip.id)));
        zivo::test::waitUntil(pushed);
        for (const QSize size : mainSizes)
            camera.take(main, u"playlist"_s, size);
        // Row 1 is the second track, as rows count from 0. A list that has not laid it out is
        // skipped.
        if (const auto rows = zivo::test::listRows(find(main, "tracks")); rows.contains(1)) {
            const auto release = holdSwipe(*main, rows.at(1), 60);
            camera.take(main, u"playlist-swipe"_s, {900, 700});
            release();
        }
        const zivo::Playlist empty = app.library().createPlaylist(u"Quiet"_s, {});
        QMetaObject::invokeMethod(main, "showPlaylist", Q_ARG(QVariant, QVariant::fromValue(empty.id)));
        zivo::test::waitUntil(pushed);
        camera.take(main, u"playlist-empty"_s, {900, 700});

        app.windows().openWindow(u"video"_s);
        camera.take(qobject_cast<QQuickWindow*>(app.windows().window(u"video"_s)), u"video-empty"_s, {1100, 680});
        app.windows().openWindow(u"photos"_s);
        auto* photos = qobject_cast<QQuickWindow*>(app.windows().window(u"photos"_s));
        camera.take(photos, u"photos-empty"_s, {1100, 720});

        // A photo, the same zoomed in and moved, a bright one zoomed in under the caption, and a file that
        // holds no picture.
        QList<zivo::MediaItem> pages{seed.documentsFile(u"Dusk over the hills.jpg"_s, zivo::test::encoded(dusk(), "JPEG")),
                                     seed.documentsFile(u"photo1.jpg"_s, zivo::test::encoded(snowfield(), "JPEG"))};
        // The library's photos go between the drawn ones and the broken file, which fixes the
        // indexes used below: 0 is the dusk, 1 the snow, and the broken file is last, whatever the
        // number between.
        pages.append(app.library().items(zivo::MediaKind::image));
        pages.append(seed.documentsFile(u"Broken.jpg"_s, "this is no picture"));
        app.photoWindow().setSelection(zivo::PhotoWindowSelection{.photos = pages, .index = 0});
        camera.take(photos, u"photos-photo"_s, {1100, 720});
        if (QQuickItem* zoomable = find(photos, "zoomableImage")) {
            auto* zoom = zoomable->property("zoom").value<zivo::PhotoZoom*>();
            // Drives the zoom object directly instead of sending touch events, in the order of
            // real gestures: the pinch is ended before the drag begins.
            zoom->pinch(2.6);
            zoom->endPinch();
            zoom->drag({-420, -160});
            zoom->endDrag();
        }
        camera.take(photos, u"photos-zoomed"_s, {1100, 720});
        // A bright photo zoomed in: the caption on it.
        auto* photoPages = find<zivo::PhotoViewerModel>(photos, "pages");
        photoPages->setIndex(1);
        // The page loads in the background. Waiting for both its state and its image keeps the
        // zoom below from being applied before there is a picture to take it.
        zivo::test::waitUntil([&] { return photoPages->pageState() == zivo::PhotoViewerModel::Shown && find(photos, "zoomableImage"); });
        if (QQuickItem* zoomable = find(photos, "zoomableImage")) {
            auto* zoom = zoomable->property("zoom").value<zivo::PhotoZoom*>();
            zoom->pinch(2);
            zoom->endPinch();
        }
        camera.take(photos, u"photos-zoomed-bright"_s, {1100, 720});
        photoPages->setIndex(pages.size() - 1);
        camera.take(photos, u"photos-corrupt"_s, {1100, 720});
        camera.take(photos, u"photos-corrupt"_s, {640, 480});

        // The settings sheet over "main", its end with the maker's apps, the restart alert, and the
        // licences page.
        app.windows().openWindow(u"settings"_s);
        auto* settings = qobject_cast<QQuickWindow*>(app.windows().window(u"settings"_s));
        for (const QSize size : {QSize(540, 680), QSize(480, 560)})
            camera.take(settings, u"settings"_s, size);
        scrollToEnd(settings, "settingsScroller");
        camera.take(settings, u"settings-more-apps"_s, {540, 680});
        // Emits the button's signal instead of clicking it. The page has just been scrolled to its
        // end, so the button may be out of view, where a click at its place would miss.
        if (QQuickItem* english = find(settings, "language-en"))
            QMetaObject::invokeMethod(english, "clicked");
        camera.take(settings, u"settings-restart-alert"_s, {540, 680});
        if (QObject* alert = zivo::test::findShown(settings->contentItem(), u"restartAlert"_s))
            QMetaObject::invokeMethod(alert, "close");
        QMetaObject::invokeMethod(find(settings, "settingsView"), "showLicences");
        for (const QSize size : {QSize(540, 680), QSize(480, 560), QSize(1000, 700)})
            camera.take(settings, u"licences"_s, size);
        scrollToEnd(settings, "licencesScroller");
        camera.take(settings, u"licences-end"_s, {540, 680});
        settings->close();

        // A video on each path, a moment into playback with the controls shown, at the window's default and
        // smallest size, each of its chip menus open, and one that is gone.
        const auto video = [&] { return qobject_cast<QQuickWindow*>(app.windows().window(u"video"_s)); };
        // The same kind of content in two containers: the file decides which path plays it, and
        // the second value names the pictures after that path.
        for (const auto& [file, name] : {std::pair{"two-languages.mp4", u"video-platform"_s}, {"two-languages.mkv", u"video-engine"_s}}) {
            app.navigator().open(zivo::test::fixtureItem(file, zivo::MediaKind::video));
            // Opening returns before anything is decoded; without the wait the picture could show
            // an empty surface.
            zivo::test::waitUntil([&] { return video() && pictureShows(video()->contentItem()); });
            if (auto* chrome = find<zivo::VideoChromeModel>(video(), "chromeState"))
                chrome->setHideDelay(int(std::chrono::milliseconds(std::chrono::hours(1)).count()));
            for (const QSize size : {QSize(1100, 680), QSize(640, 420)})
                camera.take(video(), name, size);
            for (const char* chip : {"audioMenu", "subtitleMenu", "outputMenu"}) {
                QQuickItem* item = find(video(), chip);
                // Not every video offers each choice, so a chip that is missing or hidden gets no
                // picture.
                if (!item || !item->isVisible())
                    continue;
                // The hide timer runs out while the menu is open: the controls stay with it.
                auto* chrome = find<zivo::VideoChromeModel>(video(), "chromeState");
                if (chrome)
                    chrome->setHideDelay(100);
                zivo::test::clickItem(video(), item);
                auto* menu = item->findChild<QObject*>(u"menu"_s);
                // "opened" turns true when the menu's opening animation has ended, unlike
                // "visible", which is true from its start.
                zivo::test::waitUntil([&] { return menu && menu->property("opened").toBool(); });
                camera.take(video(), name + u"-"_s + QString::fromLatin1(chip), {1100, 680});
                if (menu)
                    QMetaObject::invokeMethod(menu, "close");
                if (chrome)
                    chrome->setHideDelay(int(std::chrono::milliseconds(std::chrono::hours(1)).count()));
            }
        }
        // The engine's video in Picture in Picture, in its place on the screen: 720x576 in samples of 16:15;
        // then at the video's end, and opened again once it has stopped.
        app.navigator().open(zivo::test::fixtureItem("pal-16x15.mkv", zivo::MediaKind::video));
        zivo::test::waitUntil([&] { return video() && pictureShows(video()->contentItem()); });
        if (auto* chrome = find<zivo::VideoChromeModel>(video(), "chromeState"))
            chrome->setHideDelay(int(std::chrono::milliseconds(std::chrono::hours(1)).count()));
        const auto openPiP = [&] {
            if (QQuickItem* pip = find(video(), "pipButton"))
                zivo::test::clickItem(video(), pip);
        };
        // The Picture in Picture window is a top-level window of its own, so it is searched for
        // among all of them. Asking for a picture excludes a window that is open but has drawn
        // nothing yet; at the end of a video there may be none, so the later calls do not ask.
        const auto shownPiP = [](bool withPicture) {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (auto* pip = qobject_cast<zivo::pip::PiPWindow*>(window); pip && pip->isVisible() && (!withPicture || !pip->picture().isNull()))
                    return pip;
            return static_cast<zivo::pip::PiPWindow*>(nullptr);
        };
        const auto takeScreen = [&](zivo::pip::PiPWindow* pip, const QString& name) {
            zivo::test::waitUntil([] { return false; }, std::chrono::milliseconds(400));
            // Window 0 stands for the whole screen. Camera would resize the window and grab its
            // contents alone, which would lose its place on the screen. The size in the file name
            // is therefore the screen's.
            const QPixmap screen = pip->screen()->grabWindow(0);
            const QString file = QDir(folder).filePath(u"%1-%2-%3x%4.png"_s.arg(language, name).arg(screen.width()).arg(screen.height()));
            if (screen.save(file))
                std::printf("%s\n", qPrintable(file));
        };
        openPiP();
        if (zivo::test::waitUntil([&] { return shownPiP(true) != nullptr; })) {
            takeScreen(shownPiP(true), u"pip-screen"_s);
            auto* session = find<zivo::VideoSession>(video(), "session");
            // Null when the session is not played by this engine; the picture of the end is then
            // left out.
            if (kordo::Player* engine = session ? session->vlcPlayer() : nullptr) {
                (void)engine->seek(kordo::Duration::fromSeconds(9));
                // Both conditions matter: the end is reached first, and the tracks go once the
                // player has stopped. The state after stopping is the one wanted here.
                if (zivo::test::waitUntil([&] { return engine->didReachEnd() && engine->videoTracks().empty(); },
                                          zivo::test::timeBound(std::chrono::seconds(20))))
                    takeScreen(shownPiP(false), u"pip-end-screen"_s);
            }
            shownPiP(false)->close();
            // Without this wait, the search after reopening could find the old window before it
            // has closed.
            zivo::test::waitUntil([&] { return shownPiP(false) == nullptr; });
            openPiP();
            if (zivo::test::waitUntil([&] { return shownPiP(false) != nullptr; })) {
                takeScreen(shownPiP(false), u"pip-stopped-screen"_s);
                shownPiP(false)->close();
            }
        }
        // A video whose pictures no output can take.
        app.navigator().open(zivo::test::fixtureItem("sar-100x1.mkv", zivo::MediaKind::video));
        zivo::test::waitUntil([&] { return video() && find(video(), "failure") && find(video(), "failure")->isVisible(); });
        camera.take(video(), u"video-refused"_s, {1100, 680});
        // An item with a fresh id and no file behind it, so opening it leads to the message for a
        // missing video.
        app.navigator().open({QUuid::createUuid(), u"Road.Trip.mp4"_s, zivo::MediaKind::video, std::nullopt, std::nullopt, 0});
        camera.take(video(), u"video-missing"_s, {1100, 680});
        video()->close();

        // The look every screen shares, over the library's items and a photo that is gone.
        QVariantList items;
        for (const zivo::MediaItem& item : app.library().items())
            items.append(QVariant::fromValue(item));
        // No step writes this file, so there is no photo to make its thumbnail from.
        items.append(QVariant::fromValue(zivo::MediaItem{QUuid::createUuid(), u"Gone.jpg"_s, zivo::MediaKind::image,
                                                         std::nullopt, u"Gone.jpg"_s, 0}));
        QStringList symbols;
        // Goes through the whole table, so a symbol added there appears in the picture without a
        // change here.
        for (const zivo::Symbol& symbol : zivo::symbolTable())
            symbols.append(QString::fromLatin1(symbol.name));
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData(gallery.toUtf8(), QUrl(u"qrc:/ZIVOPlayer/Gallery.qml"_s));
        // The gallery declares these three properties as required, so they must be given at
        // creation; setting them afterwards would be too late. The thumbnail cache is passed as a
        // pointer and still belongs to the app, which outlives the gallery.
        std::unique_ptr<QObject> content(component.createWithInitialProperties(
            {{u"items"_s, items}, {u"symbols"_s, symbols}, {u"thumbnails"_s, QVariant::fromValue(&app.thumbnails())}}));
        auto* item = qobject_cast<QQuickItem*>(content.get());
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        QQuickWindow window;
        item->setParentItem(window.contentItem());
        window.show();
        camera.take(&window, u"look"_s, {900, 700});
        // The item belongs to content, not to the window, which is destroyed first as it was
        // declared last. Taking the item out of the scene keeps the two lifetimes apart.
        item->setParentItem(nullptr);
    }
    return 0;
}
