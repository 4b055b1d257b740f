#include "ZIVOPlayer/App/Navigator.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zivo {

Navigator::Navigator(MediaLibrary& library, AudioPlayerEngine& audioEngine, VideoWindowModel& videoWindow,
                     PhotoWindowModel& photoWindow, WindowManager& windows)
    : m_library(library)
    , m_audioEngine(audioEngine)
    , m_videoWindow(videoWindow)
    , m_photoWindow(photoWindow)
    , m_windows(windows)
{
    connect(&audioEngine, &AudioPlayerEngine::startedPlaying, &videoWindow, &VideoWindowModel::giveWay);
}

void Navigator::open(const MediaItem& item)
{
    switch (item.kind) {
    case MediaKind::audio:
        m_audioEngine.play(m_library.items(MediaKind::audio), item.id);
        emit audioOpened();
        break;
    case MediaKind::video:
        // The music gives way before the video window opens.
        m_audioEngine.pause();
        m_videoWindow.setItem(item);
        m_windows.openWindow(u"video"_s);
        break;
    case MediaKind::image: {
        const QList<MediaItem> photos = m_library.items(MediaKind::image);
        const auto found = std::ranges::find(photos, item.id, &MediaItem::id);
        if (found == photos.end())
            return;
        // A fresh request id makes the window start over at this photo, also when it shows it already.
        m_photoWindow.setSelection(PhotoWindowSelection{.id = QUuid::createUuid(), .photos = photos,
                                                        .index = std::distance(photos.begin(), found)});
        m_windows.openWindow(u"photos"_s);
        break;
    }
    }
}

void Navigator::openURLs(const QList<QUrl>& urls)
{
    m_windows.openWindow(u"main"_s);
    // A selection opened together is one import, and only its first file opens: a song's queue goes on through
    // the songs added after it.
    const QList<MediaItem> items = m_library.importURLs(urls);
    if (!items.isEmpty())
        open(items.front());
}

bool Navigator::playFile(const QString& path)
{
    const QUrl location = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    auto item = m_library.itemOfFile(location);
    if (!item) {
        m_library.importFiles({location});
        item = m_library.itemOfFile(location);
    }
    if (!item || item->kind == MediaKind::image)
        return false;
    if (item->kind == MediaKind::video)
        open(*item);
    else
        m_audioEngine.play(m_library.items(MediaKind::audio), item->id);
    return true;
}

} // namespace zivo
