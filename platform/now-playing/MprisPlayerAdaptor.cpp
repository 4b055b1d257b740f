/*
 * Translates between D-Bus and NowPlayingCenter and keeps no state of its own. Reads are answered
 * straight from the center. Accepted writes and method calls go through deliver(), which queues
 * one of the center's command signals, so a written value is read back only after the player has
 * given the center its new state.
 */
#include "platform/now-playing/MprisPlayerAdaptor.h"

#include "platform/now-playing/NowPlayingCenter.h"

#include <algorithm>
#include <cmath>

namespace zivo::nowplaying {

// Being a child of the center is what lets Qt find and export the adaptor, and it ties their
// lifetimes together.
MprisPlayerAdaptor::MprisPlayerAdaptor(NowPlayingCenter& center) : QDBusAbstractAdaptor(&center), m_center(center) {}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_center.playbackStatus();
}

double MprisPlayerAdaptor::rate() const
{
    return m_center.rate();
}

// With a range of 0.5 to 2, a rate of 3 is dropped, whereas setVolume() pulls its value into
// range.
void MprisPlayerAdaptor::setRate(double rate)
{
    // Out of range includes 0, which clients are told not to send, and NaN.
    if (rate >= minimumRate() && rate <= maximumRate())
        deliver(&NowPlayingCenter::changePlaybackRateCommand, rate);
}

double MprisPlayerAdaptor::minimumRate() const
{
    return m_center.controls().minimumRate;
}

double MprisPlayerAdaptor::maximumRate() const
{
    return m_center.controls().maximumRate;
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_center.metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_center.positionMicroseconds();
}

double MprisPlayerAdaptor::volume() const
{
    return m_center.controls().volume;
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // std::clamp would let NaN through, so it is dropped first; 1.4 arrives as 1.
    if (!std::isnan(volume))
        deliver(&NowPlayingCenter::changeVolumeCommand, std::clamp(volume, 0.0, 1.0));
}

QString MprisPlayerAdaptor::loopStatus() const
{
    return loopStatusName(m_center.controls().loopStatus);
}

void MprisPlayerAdaptor::setLoopStatus(const QString& status)
{
    // The comparison is exact, including case, and an unknown name matches nothing.
    for (const LoopStatus known : {LoopStatus::none, LoopStatus::track, LoopStatus::playlist}) {
        if (status == loopStatusName(known))
            deliver(&NowPlayingCenter::changeLoopStatusCommand, known);
    }
}

bool MprisPlayerAdaptor::shuffle() const
{
    return m_center.controls().shuffle;
}

void MprisPlayerAdaptor::setShuffle(bool shuffle)
{
    deliver(&NowPlayingCenter::changeShuffleCommand, shuffle);
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_center.controls().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_center.controls().canGoPrevious;
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_center.controls().canPlay;
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_center.controls().canPause;
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_center.controls().canSeek;
}

template <typename... Args>
void MprisPlayerAdaptor::deliver(void (NowPlayingCenter::*command)(Args...), Args... args)
{
    // Arguments are captured by value because the D-Bus call is over when the signal is emitted.
    // With the center as context, Qt discards the queued call if the center is destroyed first.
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
    // The target is fixed now, before queueing: at 90,000,000 with an offset of -5,000,000 it is
    // 85 s. Adding as doubles avoids integer overflow, and a result below 0 is passed on as it is.
    const double seconds = (static_cast<double>(m_center.positionMicroseconds()) + static_cast<double>(offset)) / 1e6;
    deliver(&NowPlayingCenter::changePlaybackPositionCommand, seconds);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackID, qlonglong position)
{
    // Without a track the center still returns a placeholder path, which a client could send back,
    // so the track's presence is checked too.
    if (!m_center.nowPlayingInfo() || trackID.path() != m_center.trackObjectPath())
        return;
    deliver(&NowPlayingCenter::changePlaybackPositionCommand, static_cast<double>(position) / 1e6);
}

} // namespace zivo::nowplaying
