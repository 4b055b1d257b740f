// Writes a PNG of every screen and state the program has, in one language, from a seeded temporary
// library: zivo_screenshots <output folder> <en|es>. scripts/screenshots runs it under Xvfb.
#include "ZIVOPlayer/App/SymbolTable.h"
#include "ZIVOPlayer/App/Theme.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Library/ThumbnailCache.h"
#include "ZIVOPlayer/Photos/PhotoViewerModel.h"
#include "ZIVOPlayer/Photos/PhotoZoom.h"

#include "Kordo/Video/VideoSurface.h"

#include "tests/screens/FindShown.h"
#include "tests/support/FixtureItem.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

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

// A frame of the video has reached the window's picture.
bool pictureShows(QQuickItem* item)
{
    if (const auto* surface = qobject_cast<kordo::VideoSurface*>(item); surface && !surface->frameSize().isEmpty())
        return true;
    for (QQuickItem* child : item->childItems())
        if (pictureShows(child))
            return true;
    return false;
}

class Seed {
public:
    Seed()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_root.filePath(u"config"_s));
        qputenv("ZIVO_DATA_DIR", QFile::encodeName(m_root.filePath(u"data"_s)));
        qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(m_root.filePath(u"documents"_s)));
        QDir().mkpath(m_root.filePath(u"documents"_s));
        QDir().mkpath(m_root.filePath(u"user"_s));
    }

    // The user's files: photos, videos and songs with and without a cover.
    QList<QUrl> userFiles() const
    {
        QList<QUrl> files;
        const auto add = [&](const QString& name, const QByteArray& bytes) {
            zivo::test::writeFile(m_root.filePath(u"user/"_s + name), bytes);
            files.append(QUrl::fromLocalFile(m_root.filePath(u"user/"_s + name)));
        };
        add(u"Beach.jpg"_s, zivo::test::encoded(zivo::test::bands({640, 480}, {QColor(90, 160, 230), QColor(240, 220, 160)}), "JPEG"));
        add(u"Tower.png"_s, zivo::test::encoded(zivo::test::bands({480, 640}, {Qt::darkCyan, Qt::white, Qt::darkGray}), "PNG"));
        for (const char* name : {"clip.mp4", "clip-rotated.mp4", "cover.mp3", "tone.flac"}) {
            const QString media = QString::fromStdString(zivo::test::mediaPath(name).string());
            QFile::copy(media, m_root.filePath(u"user/"_s + QString::fromLatin1(name)));
            files.append(QUrl::fromLocalFile(m_root.filePath(u"user/"_s + QString::fromLatin1(name))));
        }
        return files;
    }

    // A file in the Documents folder, as the library's copies of files lie; not imported.
    zivo::MediaItem documentsFile(const QString& name, const QByteArray& bytes) const
    {
        zivo::test::writeFile(m_root.filePath(u"documents/"_s + name), bytes);
        return zivo::MediaItem{QUuid::createUuid(), name, zivo::MediaKind::image, std::nullopt, name, 0};
    }

private:
    QTemporaryDir m_root;
};

// A landscape at dusk, large enough to be worth zooming into.
QImage dusk()
{
    QImage image(2400, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1100);
    sky.setColorAt(0, QColor(28, 36, 92));
    sky.setColorAt(0.6, QColor(214, 110, 90));
    sky.setColorAt(1, QColor(250, 196, 120));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 226, 160));
    painter.drawEllipse(QPointF(1500, 1000), 150, 150);
    for (const auto& [top, colour] : {std::pair{950, QColor(70, 52, 90)}, std::pair{1120, QColor(40, 30, 60)},
                                      std::pair{1300, QColor(18, 14, 30)}}) {
        QPainterPath hills(QPointF(0, 1600));
        for (int x = 0; x <= 2400; x += 200)
            hills.lineTo(x, top + 90 * std::sin(x / 310.0 + top));
        hills.lineTo(2400, 1600);
        painter.fillPath(hills, colour);
    }
    return image;
}

template <typename T = QQuickItem>
T* find(QQuickWindow* window, const char* name)
{
    return qobject_cast<T*>(zivo::test::findShown(window->contentItem(), QString::fromLatin1(name)));
}

// Scrolls a flickable to its end.
void scrollToEnd(QQuickWindow* window, const char* name)
{
    if (QQuickItem* flickable = find(window, name))
        flickable->setProperty("contentY", std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height()));
}

class Camera {
public:
    Camera(QString folder, QString language) : m_folder(std::move(folder)), m_language(std::move(language)) {}

    void take(QQuickWindow* window, const QString& name, QSize size)
    {
        window->resize(size);
        zivo::test::waitUntil([&] { return window->isExposed() && window->size() == size; });
        // Lets layout and thumbnails settle: every request of the screen has come back.
        zivo::test::waitUntil([] { return false; }, std::chrono::milliseconds(400));
        const QString file = QDir(m_folder).filePath(u"%1-%2-%3x%4.png"_s.arg(m_language, name).arg(size.width()).arg(size.height()));
        if (!window->grabWindow().save(file))
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
    }

private:
    QString m_folder;
    QString m_language;
};

} // namespace

int main(int argc, char** argv)
{
    // The player sounds nowhere, in real time.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zivo_screenshots <output folder> <en|es>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString language = QString::fromLatin1(argv[2]);
    QDir().mkpath(folder);
    QTranslator translator;
    if (language != u"en" && translator.load(u":/i18n/ZIVOPlayer_%1.qm"_s.arg(language)))
        QCoreApplication::installTranslator(&translator);

    const Seed seed;
    Camera camera(folder, language);
    const QList<QSize> mainSizes{{900, 700}, {420, 560}};
    {
        zivo::ZIVOPlayerApp app;
        app.windows().launch();
        auto* main = qobject_cast<QQuickWindow*>(app.windows().window(u"main"_s));
        for (const QSize size : mainSizes)
            camera.take(main, u"main-empty"_s, size);

        app.library().importFiles(seed.userFiles());
        for (const QSize size : mainSizes)
            camera.take(main, u"main-library"_s, size);

        // Playback: a tagged track with its cover plays, over and over, from the library's audio items.
        const QList<zivo::MediaItem> audio = app.library().items(zivo::MediaKind::audio);
        const auto cover = std::ranges::find(audio, u"cover.mp3"_s, &zivo::MediaItem::displayName);
        if (cover == audio.end()) {
            std::fprintf(stderr, "the seeded library has no cover.mp3\n");
            return 1;
        }
        app.audioEngine().setRepeatMode(zivo::RepeatMode::one);
        app.audioEngine().play(audio, cover->id);
        zivo::test::waitUntil([&] { return app.audioEngine().isPlaying(); });
        for (const QSize size : mainSizes)
            camera.take(main, u"main-playing"_s, size);

        main->setProperty("showingNowPlaying", true);
        const auto* layer = main->findChild<QQuickItem*>(u"nowPlayingLayer"_s);
        zivo::test::waitUntil([&] { return layer->y() == 0 && main->findChild<QObject*>(u"queueSheet"_s); });
        for (const QSize size : mainSizes)
            camera.take(main, u"now-playing"_s, size);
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
        QMetaObject::invokeMethod(queueSheet, "close");
        main->setProperty("showingNowPlaying", false);
        zivo::test::waitUntil([&] { return !layer->isVisible(); });

        // A playlist holding one track twice, and an empty one.
        const zivo::Playlist trip = app.library().createPlaylist(u"Road Trip"_s, audio + QList{*cover});
        const auto* navigation = main->findChild<QQuickItem*>(u"navigation"_s);
        const auto pushed = [&] { return !navigation->property("busy").toBool(); };
        QMetaObject::invokeMethod(main, "showPlaylist", Q_ARG(QVariant, QVariant::fromValue(trip.id)));
        zivo::test::waitUntil(pushed);
        for (const QSize size : mainSizes)
            camera.take(main, u"playlist"_s, size);
        const zivo::Playlist empty = app.library().createPlaylist(u"Quiet"_s, {});
        QMetaObject::invokeMethod(main, "showPlaylist", Q_ARG(QVariant, QVariant::fromValue(empty.id)));
        zivo::test::waitUntil(pushed);
        camera.take(main, u"playlist-empty"_s, {900, 700});

        app.windows().openWindow(u"video"_s);
        camera.take(qobject_cast<QQuickWindow*>(app.windows().window(u"video"_s)), u"video-empty"_s, {1100, 680});
        app.windows().openWindow(u"photos"_s);
        auto* photos = qobject_cast<QQuickWindow*>(app.windows().window(u"photos"_s));
        camera.take(photos, u"photos-empty"_s, {1100, 720});

        // A photo, the same zoomed in and moved, and a file that holds no picture.
        QList<zivo::MediaItem> pages{seed.documentsFile(u"Dusk over the hills.jpg"_s, zivo::test::encoded(dusk(), "JPEG"))};
        pages.append(app.library().items(zivo::MediaKind::image));
        pages.append(seed.documentsFile(u"Broken.jpg"_s, "this is no picture"));
        app.photoWindow().setSelection(zivo::PhotoWindowSelection{.photos = pages, .index = 0});
        camera.take(photos, u"photos-photo"_s, {1100, 720});
        if (QQuickItem* zoomable = find(photos, "zoomableImage")) {
            auto* zoom = zoomable->property("zoom").value<zivo::PhotoZoom*>();
            zoom->pinch(2.6);
            zoom->endPinch();
            zoom->drag({-420, -160});
            zoom->endDrag();
        }
        camera.take(photos, u"photos-zoomed"_s, {1100, 720});
        find<zivo::PhotoViewerModel>(photos, "pages")->setIndex(pages.size() - 1);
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

        // A video on each path, a moment into playback with the controls shown, and one that is gone.
        const auto video = [&] { return qobject_cast<QQuickWindow*>(app.windows().window(u"video"_s)); };
        for (const auto& [file, name] : {std::pair{"two-languages.mp4", u"video-platform"_s}, {"two-languages.mkv", u"video-engine"_s}}) {
            app.openVideo(zivo::test::fixtureItem(file, zivo::MediaKind::video));
            zivo::test::waitUntil([&] { return video() && pictureShows(video()->contentItem()); });
            camera.take(video(), name, {1100, 680});
        }
        app.openVideo({QUuid::createUuid(), u"Road.Trip.mp4"_s, zivo::MediaKind::video, std::nullopt, std::nullopt, 0});
        camera.take(video(), u"video-missing"_s, {1100, 680});
        video()->close();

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
