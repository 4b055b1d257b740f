#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "platform/audio-graph/AudioEngine.h"
#include "platform/now-playing/NowPlayingCenter.h"

namespace zivo {

void AudioPlayerEngine::updateNowPlaying()
{
    const auto item = currentItem();
    if (!item) {
        m_nowPlaying->setNowPlayingInfo(std::nullopt);
        return;
    }
    nowplaying::NowPlayingInfo info{
        .trackID = item->id.toString(QUuid::Id128),
        .title = displayTitle(),
        .duration = m_duration,
        .elapsed = m_position,
        .rate = m_speed,
        .isPlaying = m_isPlaying,
        .artist = m_artist.isNull() ? std::nullopt : std::optional(m_artist),
        .artworkURL = m_artwork.isNull() ? std::nullopt : m_artworkURL,
    };
    m_nowPlaying->setNowPlayingInfo(info);
}

// The commands arrive after the call that carried them was answered.
void AudioPlayerEngine::setupRemoteCommands()
{
    using Center = nowplaying::NowPlayingCenter;
    connect(m_nowPlaying, &Center::playCommand, this, qOverload<>(&AudioPlayerEngine::play));
    connect(m_nowPlaying, &Center::pauseCommand, this, &AudioPlayerEngine::pause);
    connect(m_nowPlaying, &Center::togglePlayPauseCommand, this, [this] { m_isPlaying ? pause() : play(); });
    connect(m_nowPlaying, &Center::nextTrackCommand, this, &AudioPlayerEngine::next);
    connect(m_nowPlaying, &Center::previousTrackCommand, this, &AudioPlayerEngine::previous);
    connect(m_nowPlaying, &Center::changePlaybackPositionCommand, this, &AudioPlayerEngine::seek);
    m_nowPlaying->setElapsedTimeSource([this] { return currentPosition(); });
}

void AudioPlayerEngine::observeEngineConfigurationChanges()
{
    // Called on the graph's callback thread, once the output has stopped.
    m_engine->setConfigurationChangeHandler([receiver = QPointer(this)] {
        onGuiThread(receiver, [](AudioPlayerEngine& self) { self.configurationChanged(); });
    });
}

} // namespace zivo
