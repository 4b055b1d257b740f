// What the engine surface shows of its Player, and what it asks of it: the surface starts playback
// when its picture first shows, and turns the overlay's controls into player operations (transport,
// volume, rate, a three-knob equaliser spread over the engine's ten bands, fill, track choices).
// Errors of the operations it starts are dropped: the user sees a failure as the player's error state.
#pragma once

// Qt first: moc reads this header.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Video/TrackOption.h"

#include <memory>

namespace kordo {
class Equalizer;
class Player;
} // namespace kordo

namespace zivo {

class VLCVideoSurfaceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kordo::Player* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QUrl url READ url WRITE setURL NOTIFY urlChanged)
    // The file's name without its extension.
    Q_PROPERTY(QString title READ title NOTIFY urlChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged)
    // Opening or buffering.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY playbackChanged)
    // The engine reported an error, stopped having found nothing to play in the file, or refused to
    // show its video.
    Q_PROPERTY(bool hasFailed READ hasFailed NOTIFY playbackChanged)
    Q_PROPERTY(double currentSeconds READ currentSeconds NOTIFY timeChanged)
    // 0 while the length is unknown.
    Q_PROPERTY(double totalSeconds READ totalSeconds NOTIFY timeChanged)
    Q_PROPERTY(QList<zivo::TrackOption> audioTracks READ audioTracks NOTIFY tracksChanged)
    Q_PROPERTY(QList<zivo::TrackOption> subtitleTracks READ subtitleTracks NOTIFY tracksChanged)
    Q_PROPERTY(bool subtitlesOff READ subtitlesOff NOTIFY tracksChanged)

public:
    explicit VLCVideoSurfaceModel(QObject* parent = nullptr);
    ~VLCVideoSurfaceModel() override;

    kordo::Player* player() const { return m_player; }
    void setPlayer(kordo::Player* player);
    const QUrl& url() const { return m_url; }
    void setURL(const QUrl& url);
    QString title() const;

    bool isPlaying() const;
    bool isBusy() const;
    bool hasFailed() const;
    double currentSeconds() const;
    double totalSeconds() const;
    QList<TrackOption> audioTracks() const;
    QList<TrackOption> subtitleTracks() const;
    bool subtitlesOff() const;

    // Plays the file when the player is idle or stopped; a second showing changes nothing.
    Q_INVOKABLE void start();
    // The engine can't show the video (its surface says so): playback stops, and has failed.
    Q_INVOKABLE void videoRefused();
    Q_INVOKABLE void togglePlay();
    // Relative to the position (see `skipTarget`).
    Q_INVOKABLE void skip(double seconds);
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void applyVolume(double volume);
    Q_INVOKABLE void applySpeed(double speed);
    // The three gains over the engine's ten bands (`engineEqualizerBands`).
    Q_INVOKABLE void applyEqualizer(double low, double mid, double high);
    Q_INVOKABLE void applyFill(bool fill);
    Q_INVOKABLE void selectAudioTrack(int id);
    // -1 turns subtitles off.
    Q_INVOKABLE void selectSubtitleTrack(int id);

    const std::shared_ptr<kordo::Equalizer>& equalizer() const { return m_equalizer; }

signals:
    void playerChanged();
    void urlChanged();
    void playbackChanged();
    void timeChanged();
    void tracksChanged();

private:
    QPointer<kordo::Player> m_player;
    QUrl m_url;
    std::shared_ptr<kordo::Equalizer> m_equalizer;
    bool m_isStarted = false;
    bool m_foundTracks = false;
    bool m_isVideoRefused = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zivo
