// The application, where its parts are made and wired: it quits when its last window closes, owns the
// shared models, the thumbnail cache and the navigator for the whole run and declares the three windows ("main" opens at
// launch) and the settings sheet of "main" (opened by windowManager.openWindow("settings")).
#pragma once

#include "ZIVOPlayer/App/Navigator.h"
#include "ZIVOPlayer/App/WindowManager.h"
#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Imaging/ThumbnailCache.h"
#include "ZIVOPlayer/Photos/PhotoWindowModel.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "ZIVOPlayer/Video/VideoWindowModel.h"

#include <QQmlEngine>
#include <QUrl>

#include <memory>

namespace zivo::audio {
class AudioOutput;
} // namespace zivo::audio

namespace zivo {

class ZIVOPlayerApp {
public:
    // Needs the QGuiApplication, with the interface language's translator already installed.
    ZIVOPlayerApp();
    // The audio player plays into `output` (tests).
    explicit ZIVOPlayerApp(std::unique_ptr<audio::AudioOutput> output);

    ZIVOPlayerApp(const ZIVOPlayerApp&) = delete;
    ZIVOPlayerApp& operator=(const ZIVOPlayerApp&) = delete;

    ThumbnailCache& thumbnails() { return m_thumbnails; }
    MediaLibrary& library() { return m_library; }
    AudioPlayerEngine& audioEngine() { return m_audioEngine; }
    VideoWindowModel& videoWindow() { return m_videoWindow; }
    PhotoWindowModel& photoWindow() { return m_photoWindow; }
    WindowManager& windows() { return m_windows; }
    Navigator& navigator() { return m_navigator; }

private:
    // Outlives the windows, whose rows load from it.
    ThumbnailCache m_thumbnails{ThumbnailCache::Limits{}};
    QQmlEngine m_qmlEngine;
    // Built in the order the main window's content reads them: the library first, loaded before
    // any window shows, then the audio player and the two window models.
    MediaLibrary m_library;
    AudioPlayerEngine m_audioEngine;
    VideoWindowModel m_videoWindow;
    PhotoWindowModel m_photoWindow;
    WindowManager m_windows;
    Navigator m_navigator;
};

} // namespace zivo
