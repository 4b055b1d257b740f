// Drives the platform player of one video: publishes the play position (four times a second, from the
// player's own time observer), the length, the play state and the audio and subtitle choices of the
// attached item, and carries the equaliser tap the item's audio plays through. It also carries out
// what the video controls ask: seeks, track choices, the rate, the tap's values and the output.
#pragma once

// Qt first: moc reads this header.
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Video/TrackOption.h"
#include "ZIVOPlayer/Video/VideoAudioTap.h"
#include "ZIVOPlayer/Video/VideoModel.h"
#include "platform/media/AudioOutputDevices.h"
#include "platform/media/MediaPlayer.h"

#include <functional>
#include <memory>

namespace zivo::media {
class URLAsset;
} // namespace zivo::media

namespace zivo {

class AVVideoModel : public VideoModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A VideoSession makes the model of its platform player")
    Q_PROPERTY(QList<zivo::TrackOption> audioOutputs READ audioOutputs NOTIFY audioOutputsChanged)

public:
    explicit AVVideoModel(media::MediaPlayer& player, QObject* parent = nullptr);

    media::MediaPlayer& player() { return m_player; }
    const std::shared_ptr<VideoAudioTap>& tap() const { return m_tap; }

    using VideoModel::setTitle;
    bool isPlaying() const override { return m_isPlaying; }
    // The platform player has no busy state, and a file it refuses goes to the engine.
    bool isBusy() const override { return false; }
    bool hasFailed() const override { return false; }
    bool hasEnded() const override { return !m_isPlaying && isAtEnd(); }
    double currentSeconds() const override { return m_currentSeconds; }
    double totalSeconds() const override { return m_totalSeconds; }
    QList<TrackOption> audioTracks() const override { return m_audioTracks; }
    QList<TrackOption> subtitleTracks() const override { return m_subtitleTracks; }
    bool subtitlesOff() const override { return m_subtitlesOff; }

    // Takes the item made from `asset`: its length, the tap on its audio, then, once the player has the
    // item ready, its audio and subtitle choices; `done` follows (also when the item failed).
    void attach(std::shared_ptr<media::PlayerItem> item, const media::URLAsset& asset, std::function<void()> done);

    Q_INVOKABLE void refreshTracks();
    void togglePlay() override;
    void seek(double seconds) override;
    // The equaliser tap's gain; the player's own volume stays as it is.
    void applyVolume(double volume) override;
    void applySpeed(double speed) override;
    void applyEqualizer(double low, double mid, double high) override;
    void selectAudioTrack(int id) override;
    void selectSubtitleTrack(int id) override;

    // The sound server's outputs (the platform's route choice), asked afresh on a worker.
    const QList<TrackOption>& audioOutputs() const { return m_audioOutputs; }
    Q_INVOKABLE void refreshAudioOutputs();
    Q_INVOKABLE void selectAudioOutput(int id);

signals:
    void audioOutputsChanged();

private:
    // At the end, or within a moment of it.
    bool isAtEnd() const { return m_totalSeconds > 0 && m_currentSeconds >= m_totalSeconds - 0.3; }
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
    QList<TrackOption> m_audioTracks;
    QList<TrackOption> m_subtitleTracks;
    bool m_subtitlesOff = true;
    QList<media::AudioOutputDevice> m_outputDevices;
    QList<TrackOption> m_audioOutputs;
};

} // namespace zivo
