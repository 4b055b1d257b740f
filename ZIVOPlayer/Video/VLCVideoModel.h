// What the video window shows of an engine Player, and what it asks of it: playback starts when the
// picture first shows, and the controls turn into player operations (transport, volume, rate, a
// three-knob equaliser spread over the engine's ten bands, fill, track choices).
// Errors of the operations it starts are dropped: the user sees a failure as the player's error state.
#pragma once

// Qt first: moc reads this header.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Kordo/Base/EventStream.h"
#include "Kordo/Base/LogEntry.h"
#include "ZIVOPlayer/Video/VideoModel.h"

#include <memory>
#include <optional>

namespace kordo {
class Equalizer;
class Player;
} // namespace kordo

namespace zivo {

class VLCVideoModel : public VideoModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A VideoSession makes the model of its engine player")
    Q_PROPERTY(kordo::Player* player READ player NOTIFY playerChanged)
    // The title is the file's name without its extension.
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)

public:
    explicit VLCVideoModel(QObject* parent = nullptr);
    ~VLCVideoModel() override;

    kordo::Player* player() const { return m_player; }
    void setPlayer(kordo::Player* player);
    const QUrl& url() const { return m_url; }
    void setURL(const QUrl& url);

    bool isPlaying() const override;
    bool isBusy() const override;
    // The engine reported an error, stopped having found nothing to play in the file, or refused to
    // show its video.
    bool hasFailed() const override;
    bool hasEnded() const override;
    double currentSeconds() const override;
    double totalSeconds() const override;
    QList<TrackOption> audioTracks() const override;
    QList<TrackOption> subtitleTracks() const override;
    bool subtitlesOff() const override;

    // Plays the file when the player is idle or stopped; a second showing changes nothing.
    Q_INVOKABLE void start();
    // The engine can't show the video (its surface says so): playback stops, and has failed.
    Q_INVOKABLE void videoRefused();
    void togglePlay() override;
    void seek(double seconds) override;
    void applyVolume(double volume) override;
    void applySpeed(double speed) override;
    // The three gains over the engine's ten bands (`engineEqualizerBands`).
    void applyEqualizer(double low, double mid, double high) override;
    Q_INVOKABLE void applyFill(bool fill);
    void selectAudioTrack(int id) override;
    void selectSubtitleTrack(int id) override;

    const std::shared_ptr<kordo::Equalizer>& equalizer() const { return m_equalizer; }

signals:
    void playerChanged();
    void urlChanged();

private:
    // Once a video has failed, logs why, with the errors the engine logged meanwhile.
    void reportFailure();

    QPointer<kordo::Player> m_player;
    QUrl m_url;
    std::shared_ptr<kordo::Equalizer> m_equalizer;
    bool m_isStarted = false;
    bool m_foundTracks = false;
    bool m_isVideoRefused = false;
    bool m_isFailureReported = false;
    // The engine's errors since the player was given.
    std::optional<kordo::EventStream<kordo::LogEntry>> m_engineErrors;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zivo
