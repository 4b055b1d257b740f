// Drives the platform player of one video: publishes the play position (four times a second, from the
// player's own time observer), the length, the play state and the audio and subtitle choices of the
// attached item, and carries the equaliser tap the item's audio plays through. It also carries out
// what the platform surface's controls ask: seeks, track choices, the rate and the tap's values.
#pragma once

// Qt first: moc reads this header.
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Video/TrackOption.h"
#include "ZIVOPlayer/Video/VideoAudioTap.h"
#include "platform/media/AudioOutputDevices.h"
#include "platform/media/MediaPlayer.h"

#include <functional>
#include <memory>

namespace zivo::media {
class URLAsset;
} // namespace zivo::media

namespace zivo {

class AVVideoModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A VideoSession makes the model of its platform player")
    Q_PROPERTY(double currentSeconds READ currentSeconds NOTIFY currentSecondsChanged)
    Q_PROPERTY(double totalSeconds READ totalSeconds NOTIFY totalSecondsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QList<zivo::TrackOption> audioOptions READ audioOptions NOTIFY audioOptionsChanged)
    Q_PROPERTY(QList<zivo::TrackOption> subtitleOptions READ subtitleOptions NOTIFY subtitleOptionsChanged)
    Q_PROPERTY(bool subtitlesOff READ subtitlesOff NOTIFY subtitlesOffChanged)
    Q_PROPERTY(QList<zivo::TrackOption> audioOutputs READ audioOutputs NOTIFY audioOutputsChanged)

public:
    explicit AVVideoModel(media::MediaPlayer& player, QObject* parent = nullptr);

    media::MediaPlayer& player() { return m_player; }
    const std::shared_ptr<VideoAudioTap>& tap() const { return m_tap; }

    // Seconds, never negative.
    double currentSeconds() const { return m_currentSeconds; }
    // Seconds; 0 until a finite length is known.
    double totalSeconds() const { return m_totalSeconds; }
    // Playing, or waiting to.
    bool isPlaying() const { return m_isPlaying; }
    const QList<TrackOption>& audioOptions() const { return m_audioOptions; }
    const QList<TrackOption>& subtitleOptions() const { return m_subtitleOptions; }
    bool subtitlesOff() const { return m_subtitlesOff; }

    // Takes the item made from `asset`: its length, the tap on its audio, then, once the player has the
    // item ready, its audio and subtitle choices; `done` follows (also when the item failed).
    void attach(std::shared_ptr<media::PlayerItem> item, const media::URLAsset& asset, std::function<void()> done);

    Q_INVOKABLE void refreshTracks();
    Q_INVOKABLE void togglePlay();
    // Relative to the position (see `skipTarget`).
    Q_INVOKABLE void skip(double seconds);

    // The platform surface's controls.
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE void selectAudioOption(int id);
    // -1 turns subtitles off.
    Q_INVOKABLE void selectSubtitleOption(int id);
    Q_INVOKABLE void applyVolume(double volume);
    Q_INVOKABLE void applySpeed(double speed);
    Q_INVOKABLE void applyBands(double low, double mid, double high);

    // The sound server's outputs (the platform's route choice), asked afresh on a worker.
    const QList<TrackOption>& audioOutputs() const { return m_audioOutputs; }
    Q_INVOKABLE void refreshAudioOutputs();
    Q_INVOKABLE void selectAudioOutput(int id);

signals:
    void currentSecondsChanged();
    void totalSecondsChanged();
    void isPlayingChanged();
    void audioOptionsChanged();
    void subtitleOptionsChanged();
    void subtitlesOffChanged();
    void audioOutputsChanged();

private:
    void tick(double seconds);
    void setCurrentSeconds(double seconds);
    void setTotalSeconds(double seconds);
    void setIsPlaying(bool playing);
    void showAudioOutputs(QList<media::AudioOutputDevice> devices);

    media::MediaPlayer& m_player;
    const std::shared_ptr<VideoAudioTap> m_tap = std::make_shared<VideoAudioTap>();
    std::shared_ptr<media::PlayerItem> m_item;
    double m_currentSeconds = 0;
    double m_totalSeconds = 0;
    bool m_isPlaying = false;
    QList<TrackOption> m_audioOptions;
    QList<TrackOption> m_subtitleOptions;
    bool m_subtitlesOff = true;
    QList<media::AudioOutputDevice> m_outputDevices;
    QList<TrackOption> m_audioOutputs;
};

} // namespace zivo
