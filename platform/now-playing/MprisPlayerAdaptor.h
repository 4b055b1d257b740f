// The MPRIS player interface: the track, its position and the transport. Every command is always
// enabled, as the player takes each one whatever it is doing.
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
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ yes)
    Q_PROPERTY(bool CanControl READ yes)

public:
    explicit MprisPlayerAdaptor(NowPlayingCenter& center);

    QString playbackStatus() const;
    double rate() const;
    QVariantMap metadata() const;
    qlonglong position() const;
    bool yes() const { return true; }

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
