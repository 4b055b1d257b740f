// Where what the user or the system picks is opened: an audio item in the audio player, a video in the
// "video" window, a photo in the "photos" window, files handed to the program through the library. It
// holds the rule that audio and video never play at once: a video pauses the music before it shows, and
// music that starts closes the video. One for the run, on the GUI thread.
#pragma once

// Qt first: moc reads this header.
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/App/WindowManager.h"
#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Photos/PhotoWindowModel.h"
#include "ZIVOPlayer/Screens/ItemOpener.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "ZIVOPlayer/Video/VideoWindowModel.h"

namespace zivo {

class Navigator : public ItemOpener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shares one Navigator")

public:
    Navigator(MediaLibrary& library, AudioPlayerEngine& audioEngine, VideoWindowModel& videoWindow,
              PhotoWindowModel& photoWindow, WindowManager& windows);

    void open(const MediaItem& item) override;
    // Files and folders the system asks the program to open: the "main" window comes forward (opened again
    // if it was closed); each folder is imported as a playlist, the files are imported together and the first
    // of them the library holds is opened.
    void openURLs(const QList<QUrl>& urls);
    // For developers: plays the audio or video file, which is added to the library first when it is not in
    // it. False when the file is no audio or video file the library takes.
    bool playFile(const QString& path);

private:
    MediaLibrary& m_library;
    AudioPlayerEngine& m_audioEngine;
    VideoWindowModel& m_videoWindow;
    PhotoWindowModel& m_photoWindow;
    WindowManager& m_windows;
};

} // namespace zivo
