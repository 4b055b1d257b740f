// Writes a PNG of every screen and state the program has, in one language, from a seeded temporary
// library: zivo_screenshots <output folder> <en|es>. scripts/screenshots runs it under Xvfb.
#include "ZIVOPlayer/App/SymbolTable.h"
#include "ZIVOPlayer/App/Theme.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Library/LibraryView.h"
#include "ZIVOPlayer/Library/ThumbnailCache.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/QuickItems.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(ZIVOPlayerPlugin)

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
                ThumbnailView { required property var modelData; item: modelData }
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
                model: [["largeTitle", Theme.largeTitle], ["title", Theme.title], ["title2", Theme.title2],
                        ["title3", Theme.title3], ["headline", Theme.headline], ["body", Theme.body],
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
        for (const char* song : {"tone.mp3", "tone.ogg", "tone.wav"})
            copy(song, name + u'/' + QString::fromLatin1(song));
        return QUrl::fromLocalFile(m_root.filePath(u"user/"_s + name));
    }

private:
    QUrl copy(const char* media, const QString& name) const
    {
        const QString path = m_root.filePath(u"user/"_s + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile::copy(QString::fromStdString(zivo::test::mediaPath(media).string()), path);
        return QUrl::fromLocalFile(path);
    }

    zivo::test::UserFolders m_folders;
    QTemporaryDir m_root;
};

class Camera {
public:
    Camera(QString folder, QString language) : m_folder(std::move(folder)), m_language(std::move(language)) {}

    void take(QQuickWindow* window, const QString& name, QSize size)
    {
        settle(window, size);
        const QString file = QDir(m_folder).filePath(u"%1-%2-%3x%4.png"_s.arg(m_language, name).arg(size.width()).arg(size.height()));
        if (!window->grabWindow().save(file))
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
    }

    // Brings the window to that size and lets layout and thumbnails settle: every request of the
    // screen has come back.
    static void settle(QQuickWindow* window, QSize size)
    {
        window->resize(size);
        zivo::test::waitUntil([&] { return window->isExposed() && window->size() == size; });
        zivo::test::waitUntil([] { return false; }, std::chrono::milliseconds(400));
    }

private:
    QString m_folder;
    QString m_language;
};


// Every state of the library screen, from an empty library to one with songs playing and playlists.
void takeLibraryScreens(zivo::ZIVOPlayerApp& app, QQuickWindow& main, const Seed& seed, Camera& camera)
{
    const QList<QSize> sizes{{900, 700}, {420, 560}};
    const QSize large = sizes.front();
    auto& view = *main.property("libraryView").value<zivo::LibraryView*>();
    const auto shown = [&](const QString& name) { return zivo::test::shownObject(&main, name); };
    const auto click = [&](QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        if (item)
            zivo::test::clickItem(&main, item, button);
        else
            std::fprintf(stderr, "nothing to click\n");
    };
    const auto closeMenus = [&] {
        for (QObject* object : zivo::test::objectsBelow(&main)) {
            if (object->inherits("QQuickMenu") && object->property("visible").toBool())
                QMetaObject::invokeMethod(object, "close");
        }
    };
    const auto takeBoth = [&](const QString& name) {
        for (const QSize size : sizes)
            camera.take(&main, name, size);
        Camera::settle(&main, large);
    };
    const auto itemNamed = [&](const QString& name) {
        const QList<zivo::MediaItem>& items = app.library().items();
        return *std::ranges::find(items, name, &zivo::MediaItem::displayName);
    };

    takeBoth(u"main-empty"_s);
    view.setFilter(zivo::LibraryFilter::playlists);
    takeBoth(u"main-playlists-empty"_s);

    app.library().importFiles(seed.songs());
    view.setFilter(zivo::LibraryFilter::photos);
    camera.take(&main, u"main-photos-nothing-yet"_s, large);

    app.library().importFiles(seed.photosAndVideos());
    view.setFilter(zivo::LibraryFilter::all);
    takeBoth(u"main-library"_s);
    for (const auto& [filter, name] : {std::pair{zivo::LibraryFilter::audio, u"main-audio"_s},
                                       std::pair{zivo::LibraryFilter::video, u"main-video"_s},
                                       std::pair{zivo::LibraryFilter::photos, u"main-photos"_s}}) {
        view.setFilter(filter);
        camera.take(&main, name, large);
    }
    view.setFilter(zivo::LibraryFilter::all);

    const zivo::MediaItem song = itemNamed(u"Evening Walk.mp3"_s);
    app.audioEngine().play(app.library().items(zivo::MediaKind::audio), song.id);
    zivo::test::waitUntil([&] { return app.audioEngine().isPlaying(); });
    takeBoth(u"main-playing"_s);
    app.audioEngine().pause();
    camera.take(&main, u"main-paused"_s, large);

    click(shown(u"addButton"_s));
    camera.take(&main, u"main-import-menu"_s, large);
    closeMenus();

    const auto moreButton = [&](const QString& title) {
        QQuickItem* row = shown(u"row:"_s + title);
        return row ? zivo::test::shownObject(row, u"moreButton"_s) : nullptr;
    };
    click(moreButton(u"clip"_s));
    camera.take(&main, u"main-item-menu-video"_s, large);
    closeMenus();
    app.library().createPlaylist(u"Road trip"_s, {song});
    app.library().createPlaylist(u"Mix 10"_s, {});
    app.library().createPlaylist(u"mix 2"_s, {song, song});
    click(moreButton(u"tone"_s));
    camera.take(&main, u"main-item-menu"_s, large);
    QQuickItem* addToPlaylist = nullptr;
    for (QObject* object : zivo::test::objectsBelow(&main)) {
        if (object->property("text").toString() == QCoreApplication::translate("zivo::LibraryView", "Add to Playlist")
            && object->inherits("QQuickMenuItem") && object->property("visible").toBool())
            addToPlaylist = qobject_cast<QQuickItem*>(object);
    }
    click(addToPlaylist);
    camera.take(&main, u"main-item-menu-playlists"_s, large);
    closeMenus();

    view.toggleSelecting();
    view.handleTap(song.id);
    view.handleTap(itemNamed(u"Beach.jpg"_s).id);
    takeBoth(u"main-selecting"_s);
    view.removeSelection();
    takeBoth(u"main-removal-selection"_s);
    view.cancelRemoval();
    view.toggleSelecting();
    view.requestRemoval(itemNamed(u"tone.flac"_s).id);
    camera.take(&main, u"main-removal-one"_s, large);
    view.cancelRemoval();

    view.newEmptyPlaylist();
    camera.take(&main, u"main-new-playlist"_s, large);
    view.cancelNewPlaylist();

    view.handleImported({seed.album(u"Sunday Album"_s)});
    camera.take(&main, u"main-heads-up"_s, large);
    view.dismissHeadsUp();
    takeBoth(u"main-playlists"_s);
    click(shown(u"playlist:Road trip"_s), Qt::RightButton);
    camera.take(&main, u"main-playlist-menu"_s, large);
    closeMenus();
    view.beginRename(app.library().playlists().front().id);
    camera.take(&main, u"main-rename"_s, large);
    view.cancelRename();
    view.setFilter(zivo::LibraryFilter::all);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zivo_screenshots <output folder> <en|es>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString language = QString::fromLatin1(argv[2]);
    QDir().mkpath(folder);
    QTranslator translator;
    if (translator.load(u":/i18n/ZIVOPlayer_%1.qm"_s.arg(language)))
        QCoreApplication::installTranslator(&translator);

    const Seed seed;
    Camera camera(folder, language);
    {
        // The audio player plays into nothing: a virtual X server has no sound device.
        zivo::ZIVOPlayerApp app(std::make_unique<zivo::test::TestOutput>(1));
        app.windows().launch();
        auto* main = qobject_cast<QQuickWindow*>(app.windows().window(u"main"_s));
        takeLibraryScreens(app, *main, seed, camera);

        app.windows().openWindow(u"video"_s);
        camera.take(qobject_cast<QQuickWindow*>(app.windows().window(u"video"_s)), u"video-empty"_s, {1100, 680});
        app.windows().openWindow(u"photos"_s);
        camera.take(qobject_cast<QQuickWindow*>(app.windows().window(u"photos"_s)), u"photos-empty"_s, {1100, 720});

        // The look every screen shares, over the library's items and a photo that is gone.
        QVariantList items;
        for (const zivo::MediaItem& item : app.library().items())
            items.append(QVariant::fromValue(item));
        items.append(QVariant::fromValue(zivo::MediaItem{QUuid::createUuid(), u"Gone.jpg"_s, zivo::MediaKind::image,
                                                         std::nullopt, u"Gone.jpg"_s, 0}));
        QStringList symbols;
        for (const zivo::Symbol& symbol : zivo::symbolTable())
            symbols.append(QString::fromLatin1(symbol.name));
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QQmlComponent component(&engine);
        component.setData(gallery.toUtf8(), QUrl(u"qrc:/ZIVOPlayer/Gallery.qml"_s));
        std::unique_ptr<QObject> content(component.createWithInitialProperties({{u"items"_s, items}, {u"symbols"_s, symbols}}));
        auto* item = qobject_cast<QQuickItem*>(content.get());
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        QQuickWindow window;
        item->setParentItem(window.contentItem());
        window.show();
        camera.take(&window, u"look"_s, {900, 700});
        item->setParentItem(nullptr);
    }
    return 0;
}
