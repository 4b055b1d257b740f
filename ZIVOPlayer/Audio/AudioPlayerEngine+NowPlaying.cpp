/*
 * Keeps the now-playing display and the player in step. Outward, updateNowPlaying() sends the
 * controls and then the current track, while changes of the settings or the queue resend the
 * controls alone. Inward, the display's commands run the engine's own methods, connected once by
 * setupRemoteCommands(). The last function brings the audio graph's configuration changes to the
 * GUI thread.
 */
#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "platform/audio-graph/AudioEngine.h"
#include "platform/now-playing/NowPlayingCenter.h"

#include <algorithm>
#include <utility>

namespace zivo {

namespace {

using nowplaying::LoopStatus;

// The speed knob's range.
constexpr double slowestSpeed = 0.5;
constexpr double fastestSpeed = 2;

// Each repeat mode is a loop status of the display, and the other way round.
constexpr std::pair<RepeatMode, LoopStatus> loopStatuses[] = {
    {RepeatMode::off, LoopStatus::none},
    {RepeatMode::one, LoopStatus::track},
    {RepeatMode::all, LoopStatus::playlist},
};

// The search result is dereferenced unchecked, so every mode needs a row in the table; the same
// holds for repeatModeOf().
LoopStatus loopStatusOf(RepeatMode mode)
{
    return std::ranges::find(loopStatuses, mode, &std::pair<RepeatMode, LoopStatus>::first)->second;
}

RepeatMode repeatModeOf(LoopStatus status)
{
    return std::ranges::find(loopStatuses, status, &std::pair<RepeatMode, LoopStatus>::second)->first;
}

} // namespace

void AudioPlayerEngine::updateNowPlaying()
{
    // Sent before the early return below, so that an empty player also turns its controls off.
    updateRemoteControls();
    const auto item = currentItem();
    if (!item) {
        m_nowPlaying->setNowPlayingInfo(std::nullopt);
        return;
    }
    using nowplaying::PlaybackStatus;
    // A load still under way counts as loaded: the display shows paused, not stopped, until
    // playback starts. Seeking, in updateRemoteControls(), does wait for an opened file or player.
    const bool loaded = m_file || m_vlc || m_load;
    nowplaying::NowPlayingInfo info{
        .trackID = item->id.toString(QUuid::Id128),
        .title = displayTitle(),
        .duration = m_duration,
        .elapsed = m_position,
        .rate = m_speed,
        .status = m_isPlaying ? PlaybackStatus::playing : loaded ? PlaybackStatus::paused : PlaybackStatus::stopped,
        .artist = m_artist.isNull() ? std::nullopt : std::optional(m_artist),
        .artworkURL = m_artwork.isNull() ? std::nullopt : m_artworkURL,
    };
    m_nowPlaying->setNowPlayingInfo(info);
}

// Whether next() and previous() would do anything at this moment: the controls the display enables.
void AudioPlayerEngine::updateRemoteControls()
{
    const bool current = currentItem().has_value();
    const bool repeatAll = m_repeatMode == RepeatMode::all;
    // The test of current comes first because the index is dereferenced after it. With three
    // tracks and index 2, 2 + 1 < 3 fails, so next stays off unless repeat all or shuffle is on.
    // Shuffle alone does not enable it for a single track.
    m_nowPlaying->setControls({
        .volume = m_volume,
        .loopStatus = loopStatusOf(m_repeatMode),
        .shuffle = m_shuffle,
        .minimumRate = slowestSpeed,
        .maximumRate = fastestSpeed,
        .canGoNext = current && ((m_shuffle && m_queue.size() > 1) || *m_currentIndex + 1 < m_queue.size() || repeatAll),
        .canGoPrevious = previousStep().kind != PreviousStep::Kind::none,
        .canPlay = current,
        .canPause = current,
        .canSeek = m_file || m_vlc,
    });
}

// The commands arrive after the call that carried them was answered.
void AudioPlayerEngine::setupRemoteCommands()
{
    using Center = nowplaying::NowPlayingCenter;
    connect(m_nowPlaying, &Center::playCommand, this, qOverload<>(&AudioPlayerEngine::play));
    connect(m_nowPlaying, &Center::pauseCommand, this, &AudioPlayerEngine::pause);
    // Whether to pause or play is decided when the command arrives, not when it is connected.
    connect(m_nowPlaying, &Center::togglePlayPauseCommand, this, [this] { m_isPlaying ? pause() : play(); });
    connect(m_nowPlaying, &Center::nextTrackCommand, this, &AudioPlayerEngine::next);
    connect(m_nowPlaying, &Center::previousTrackCommand, this, &AudioPlayerEngine::previous);
    connect(m_nowPlaying, &Center::changePlaybackPositionCommand, this, &AudioPlayerEngine::seek);
    connect(m_nowPlaying, &Center::changeVolumeCommand, this, &AudioPlayerEngine::setVolume);
    connect(m_nowPlaying, &Center::changePlaybackRateCommand, this, &AudioPlayerEngine::setSpeed);
    connect(m_nowPlaying, &Center::changeShuffleCommand, this, &AudioPlayerEngine::setShuffle);
    connect(m_nowPlaying, &Center::changeLoopStatusCommand, this,
            [this](nowplaying::LoopStatus status) { setRepeatMode(repeatModeOf(status)); });
    // The settings and the queue decide what the display offers.
    for (const auto changed : {&AudioPlayerEngine::volumeChanged, &AudioPlayerEngine::shuffleChanged,
                               &AudioPlayerEngine::repeatModeChanged, &AudioPlayerEngine::queueChanged,
                               &AudioPlayerEngine::currentIndexChanged})
        connect(this, changed, this, &AudioPlayerEngine::updateRemoteControls);
    // None of the signals above has to fire before the display gets its first controls.
    updateRemoteControls();
    // The display asks for the position through this function, so it can get a fresher one than
    // the elapsed time last sent.
    m_nowPlaying->setElapsedTimeSource([this] { return currentPosition(); });
}

// The handler holds a guarded pointer and leaves the work to the GUI thread, where the player's
// state is used.
void AudioPlayerEngine::observeEngineConfigurationChanges()
{
    // Called on the graph's callback thread, once the output has stopped.
    m_engine->setConfigurationChangeHandler([receiver = QPointer(this)] {
        onGuiThread(receiver, [](AudioPlayerEngine& self) { self.configurationChanged(); });
    });
}

} // namespace zivo
