#include "ZIVOPlayer/App/ZIVOPlayerApp.h"

#include "ZIVOPlayer/Style/Theme.h"
#include "ZIVOPlayer/Audio/ArtworkImageProvider.h"
#include "ZIVOPlayer/Screens/LibraryView.h"

#include "platform/audio-graph/SdlOutput.h"

#include "Kordo/PiP/PiPVideoView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace zivo {

namespace {

QVariantMap environment(std::initializer_list<std::pair<QString, QObject*>> objects)
{
    QVariantMap map;
    for (const auto& [name, object] : objects)
        map.insert(name, QVariant::fromValue(object));
    return map;
}

std::optional<MediaItem> itemAt(const MediaLibrary& library, const QUrl& location)
{
    for (const MediaItem& item : library.items()) {
        if (item.resolvedURL() == location)
            return item;
    }
    return std::nullopt;
}

} // namespace

ZIVOPlayerApp::ZIVOPlayerApp() : ZIVOPlayerApp(std::make_unique<audio::SdlOutput>()) {}

ZIVOPlayerApp::ZIVOPlayerApp(std::unique_ptr<audio::AudioOutput> output)
    : m_audioEngine(std::move(output))
    , m_windows(m_qmlEngine,
                {
                    {u"main"_s, u"App/MainWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "ZIVO Player"),
                     {900, 700}, {420, 560},
                     environment({{u"library"_s, &m_library},
                                  {u"audioEngine"_s, &m_audioEngine},
                                  {u"videoWindow"_s, &m_videoWindow},
                                  {u"photoWindow"_s, &m_photoWindow}})},
                    {u"video"_s, u"Video/VideoWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "Video"),
                     {1100, 680}, {640, 420}, environment({{u"videoWindow"_s, &m_videoWindow}})},
                    {u"photos"_s, u"Photos/PhotosWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "Photos"),
                     {1100, 720}, {640, 480}, environment({{u"photoWindow"_s, &m_photoWindow}})},
                    {u"settings"_s, u"Settings/SettingsWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "About"),
                     {540, 680}, {480, 560}, {}, u"main"_s},
                })
{
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // Every window is in the dark scheme, with the fonts bundled in the program.
    // The style is chosen once per process, before the first window with controls.
    if (QQuickStyle::name() != u"Basic"_s)
        QQuickStyle::setStyle(u"Basic"_s);
    QGuiApplication::setPalette(Theme::darkPalette());
    Theme::loadBundledFonts();
    // The window module is served from the resources at qrc:/ZIVOPlayer; the engine's video shows in
    // Kordo.PiP's PiPVideoView, a Kordo.Video surface that can move into Picture in Picture.
    m_qmlEngine.addImportPath(u"qrc:/"_s);
    kordo::registerPiPQmlTypes();
    // Owned by the QML engine, which outlives the audio player.
    m_qmlEngine.addImageProvider(QLatin1String(AudioPlayerEngine::artworkProviderID), new ArtworkImageProvider(m_audioEngine));
}

bool ZIVOPlayerApp::playFile(const QString& path)
{
    const QUrl location = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    auto item = itemAt(m_library, location);
    if (!item) {
        m_library.importFiles({location});
        item = itemAt(m_library, location);
    }
    if (!item || item->kind == MediaKind::image)
        return false;
    if (item->kind == MediaKind::video)
        openVideo(*item);
    else
        m_audioEngine.play(m_library.items(MediaKind::audio), item->id);
    return true;
}

void ZIVOPlayerApp::openVideo(const MediaItem& item)
{
    m_audioEngine.pause();
    m_videoWindow.setItem(item);
    m_windows.openWindow(u"video"_s);
}

void ZIVOPlayerApp::openURLs(const QList<QUrl>& urls)
{
    m_windows.openWindow(u"main"_s);
    QWindow* main = m_windows.window(u"main"_s);
    auto* view = main ? main->property("libraryView").value<LibraryView*>() : nullptr;
    if (view) {
        for (const QUrl& url : urls)
            view->handleOpenedURL(url);
        return;
    }
    // Without the screen that would open them, the library still takes them: none is dropped.
    qWarning() << "The main window has no library screen; the files opened are only added to the library";
    for (const QUrl& url : urls) {
        if (LibraryView::isFolder(url))
            m_library.importFolderAsPlaylist(url);
        else
            m_library.importFiles({url});
    }
}

} // namespace zivo
