#include "ZIVOPlayer/App/ZIVOPlayerApp.h"

#include "ZIVOPlayer/App/Theme.h"
#include "ZIVOPlayer/Audio/ArtworkImageProvider.h"
#include "ZIVOPlayer/Library/LibraryView.h"

#include "platform/audio-graph/SdlOutput.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QWindow>

#include <mutex>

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
    for (const MediaItem& item : library.items(MediaKind::audio)) {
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
                     {1100, 680}, {}, environment({{u"videoWindow"_s, &m_videoWindow}})},
                    {u"photos"_s, u"Photos/PhotosWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "Photos"),
                     {1100, 720}, {}, environment({{u"photoWindow"_s, &m_photoWindow}})},
                })
{
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // Every window is in the dark scheme, with the fonts bundled in the program.
    // Chosen once, before the first window loads: Qt takes no other choice after that.
    static std::once_flag style;
    std::call_once(style, [] { QQuickStyle::setStyle(u"Basic"_s); });
    QGuiApplication::setPalette(Theme::darkPalette());
    Theme::loadBundledFonts();
    // The window module is served from the resources at qrc:/ZIVOPlayer.
    m_qmlEngine.addImportPath(u"qrc:/"_s);
    // Owned by the QML engine, which outlives the audio player.
    m_qmlEngine.addImageProvider(QLatin1String(AudioPlayerEngine::artworkProviderID), new ArtworkImageProvider(m_audioEngine));
}

bool ZIVOPlayerApp::playAudioFile(const QString& path)
{
    const QUrl location = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    auto item = itemAt(m_library, location);
    if (!item) {
        m_library.importFiles({location});
        item = itemAt(m_library, location);
    }
    if (!item)
        return false;
    m_audioEngine.play(m_library.items(MediaKind::audio), item->id);
    return true;
}

void ZIVOPlayerApp::openURLs(const QList<QUrl>& urls)
{
    m_windows.openWindow(u"main"_s);
    QWindow* main = m_windows.window(u"main"_s);
    auto* view = main ? main->property("libraryView").value<LibraryView*>() : nullptr;
    if (!view)
        return;
    for (const QUrl& url : urls)
        view->handleOpenedURL(url);
}

} // namespace zivo
