#include "platform/now-playing/MprisPlayerAdaptor.h"

#include "platform/now-playing/NowPlayingCenter.h"

namespace zivo::nowplaying {

MprisPlayerAdaptor::MprisPlayerAdaptor(NowPlayingCenter& center) : QDBusAbstractAdaptor(&center), m_center(center) {}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_center.playbackStatus();
}

double MprisPlayerAdaptor::rate() const
{
    return m_center.rate();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_center.metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_center.positionMicroseconds();
}

template <typename... Args>
void MprisPlayerAdaptor::deliver(void (NowPlayingCenter::*command)(Args...), Args... args)
{
    QMetaObject::invokeMethod(
        &m_center, [center = &m_center, command, args...] { emit(center->*command)(args...); }, Qt::QueuedConnection);
}

void MprisPlayerAdaptor::Play()
{
    deliver(&NowPlayingCenter::playCommand);
}

void MprisPlayerAdaptor::Pause()
{
    deliver(&NowPlayingCenter::pauseCommand);
}

void MprisPlayerAdaptor::PlayPause()
{
    deliver(&NowPlayingCenter::togglePlayPauseCommand);
}

void MprisPlayerAdaptor::Stop()
{
    deliver(&NowPlayingCenter::pauseCommand);
}

void MprisPlayerAdaptor::Next()
{
    deliver(&NowPlayingCenter::nextTrackCommand);
}

void MprisPlayerAdaptor::Previous()
{
    deliver(&NowPlayingCenter::previousTrackCommand);
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    const double seconds = (static_cast<double>(m_center.positionMicroseconds()) + static_cast<double>(offset)) / 1e6;
    deliver(&NowPlayingCenter::changePlaybackPositionCommand, seconds);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackID, qlonglong position)
{
    if (!m_center.nowPlayingInfo() || trackID.path() != m_center.trackObjectPath())
        return;
    deliver(&NowPlayingCenter::changePlaybackPositionCommand, static_cast<double>(position) / 1e6);
}

} // namespace zivo::nowplaying
