// The MPRIS player interface: the track, its position, the transport and the settings the player shares
// with the display. A write the player cannot honour (a speed out of its range, an unknown loop status)
// is ignored.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace zivo::nowplaying {

class NowPlayingCenter;

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    // The player always takes commands; clients may read this once.
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(NowPlayingCenter& center);

    QString playbackStatus() const;
    double rate() const;
    void setRate(double rate);
    double minimumRate() const;
    double maximumRate() const;
    QVariantMap metadata() const;
    qlonglong position() const;
    double volume() const;
    // Held to 0 (silent) and 1 (unity gain), the player's range.
    void setVolume(double volume);
    QString loopStatus() const;
    void setLoopStatus(const QString& status);
    bool shuffle() const;
    void setShuffle(bool shuffle);
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    // The player has no stop of its own: it pauses.
    void Stop();
    void Next();
    void Previous();
    // Relative to the position of this moment, in microseconds.
    void Seek(qlonglong offset);
    // Only for the track that is current: a command meant for an earlier one is dropped.
    void SetPosition(const QDBusObjectPath& trackID, qlonglong position);
    // The player opens no addresses.
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong position);

private:
    // Emits the command once the method call has been answered, as a command arriving from elsewhere.
    template <typename... Args>
    void deliver(void (NowPlayingCenter::*command)(Args...), Args... args);

    NowPlayingCenter& m_center;
};

} // namespace zivo::nowplaying
