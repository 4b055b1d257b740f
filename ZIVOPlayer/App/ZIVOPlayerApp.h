// The application: it quits when its last window closes, owns the shared models for the whole run
// and declares the three windows ("main" opens at launch) and the settings sheet of "main"
// (opened by windowManager.openWindow("settings")).
#pragma once

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "ZIVOPlayer/Photos/PhotoWindowModel.h"
#include "ZIVOPlayer/Video/VideoWindowModel.h"
#include "ZIVOPlayer/App/WindowManager.h"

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

    MediaLibrary& library() { return m_library; }
    AudioPlayerEngine& audioEngine() { return m_audioEngine; }
    VideoWindowModel& videoWindow() { return m_videoWindow; }
    PhotoWindowModel& photoWindow() { return m_photoWindow; }
    WindowManager& windows() { return m_windows; }

    // For developers: plays the audio or video file, which is added to the library first when it is not
    // in it. False when the file is no audio or video file the library takes.
    bool playFile(const QString& path);
    // Shows the video in the "video" window, pausing the audio player first: the two never play at once.
    void openVideo(const MediaItem& item);

    // Files and folders the system asks the program to open: the "main" window comes forward (opened
    // again if it was closed) and its library takes them, one after the other.
    void openURLs(const QList<QUrl>& urls);

private:
    QQmlEngine m_qmlEngine;
    // Built in the order the main window's content reads them: the library first, loaded before
    // any window shows, then the audio player and the two window models.
    MediaLibrary m_library;
    AudioPlayerEngine m_audioEngine;
    VideoWindowModel m_videoWindow;
    PhotoWindowModel m_photoWindow;
    WindowManager m_windows;
};

} // namespace zivo
