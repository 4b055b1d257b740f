#include "ZIVOPlayer/App/ZIVOPlayerApp.h"

#include "ZIVOPlayer/Style/Theme.h"
#include "ZIVOPlayer/Audio/ArtworkImageProvider.h"

#include "platform/audio-graph/DeviceOutput.h"

#include "Kordo/PiP/PiPVideoView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>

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

} // namespace

ZIVOPlayerApp::ZIVOPlayerApp() : ZIVOPlayerApp(std::make_unique<audio::DeviceOutput>()) {}

ZIVOPlayerApp::ZIVOPlayerApp(std::unique_ptr<audio::AudioOutput> output)
    : m_audioEngine(std::move(output))
    , m_windows(m_qmlEngine,
                {
                    {u"main"_s, u"App/MainWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "ZIVO Player"),
                     {900, 700}, {420, 560},
                     environment({{u"library"_s, &m_library},
                                  {u"audioEngine"_s, &m_audioEngine},
                                  {u"navigator"_s, &m_navigator},
                                  {u"thumbnails"_s, &m_thumbnails}})},
                    {u"video"_s, u"Video/VideoWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "Video"),
                     {1100, 680}, {640, 420}, environment({{u"videoWindow"_s, &m_videoWindow}})},
                    {u"photos"_s, u"Photos/PhotosWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "Photos"),
                     {1100, 720}, {640, 480}, environment({{u"photoWindow"_s, &m_photoWindow}})},
                    {u"settings"_s, u"Settings/SettingsWindow.qml"_s, QCoreApplication::translate("ZIVOPlayerApp", "About"),
                     {540, 680}, {480, 560}, {}, u"main"_s},
                })
    , m_navigator(m_library, m_audioEngine, m_videoWindow, m_photoWindow, m_windows)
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

} // namespace zivo
