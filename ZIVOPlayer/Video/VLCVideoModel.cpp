/*
 * Presents one engine player to the video controls: the getters read the player's state live, and
 * the operations become calls on it, doing nothing while there is no player. setPlayer forwards
 * the player's signals as playback, time and track changes. playbackChanged also leads back into
 * reportFailure, which logs a failure once per player. The URL has to be set before start, which
 * opens it; from then on m_isStarted and m_foundTracks let hasFailed tell a file with nothing to
 * play from one that merely stopped.
 */
#include "ZIVOPlayer/Video/VLCVideoModel.h"

#include "Kordo/Base/Equalizer.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Player/Player.h"
#include "ZIVOPlayer/Core/EngineEqualizerBands.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Core/ShownName.h"
#include "ZIVOPlayer/Video/VideoLog.h"

#include <chrono>
#include <cmath>

namespace zivo {

namespace {

QList<TrackOption> optionsOf(const std::vector<kordo::Track>& tracks)
{
    QList<TrackOption> options;
    // The id is the position in the player's list, and selectAudioTrack and selectSubtitleTrack
    // index that list with it, so the order must stay as the player gives it.
    for (std::size_t index = 0; index < tracks.size(); ++index)
        options.append({int(index), tracks[index].name, tracks[index].isSelected});
    return options;
}

// Not a number reads `fallback`; the rest is held to the range.
float held(double value, float fallback, float lowest, float highest)
{
    const auto single = float(value);
    // Not a number has to be caught first, since a clamp would hand it through: every comparison
    // with it is false. A speed of 10 is held to 4, one of 0.1 to 0.25.
    return std::isnan(single) ? fallback : std::clamp(single, lowest, highest);
}

} // namespace

VLCVideoModel::VLCVideoModel(QObject* parent)
    : VideoModel(parent)
{
    connect(this, &VideoModel::playbackChanged, this, &VLCVideoModel::reportFailure);
}

VLCVideoModel::~VLCVideoModel() = default;

void VLCVideoModel::setPlayer(kordo::Player* player)
{
    if (m_player == player)
        return;
    // The old connections go first, so that the old player no longer reaches this model. The flags
    // are then reset before any signal goes out: listeners read the getters at once, and hasFailed
    // would otherwise judge the new player by the old one's flags.
    for (const auto& connection : std::exchange(m_connections, {}))
        disconnect(connection);
    m_player = player;
    m_isStarted = false;
    m_foundTracks = false;
    m_isVideoRefused = false;
    m_isFailureReported = false;
    m_engineErrors.reset();
    if (player) {
        // Asked for before the file is opened: the engine's log callback is installed by the time it reads the file.
        if (const auto& instance = player->instance())
            m_engineErrors = instance->logStream(kordo::LogLevel::error);
        using kordo::Player;
        for (const auto signal : {&Player::stateChanged, &Player::isPlaybackRequestedActiveChanged})
            m_connections << connect(player, signal, this, &VLCVideoModel::playbackChanged);
        for (const auto signal : {&Player::currentTimeChanged, &Player::durationChanged})
            m_connections << connect(player, signal, this, &VLCVideoModel::timeChanged);
        for (const auto signal : {&Player::audioTracksChanged, &Player::subtitleTracksChanged, &Player::selectedAudioTrackChanged,
                                  &Player::selectedSubtitleTrackChanged})
            m_connections << connect(player, signal, this, &VLCVideoModel::tracksChanged);
        for (const auto signal : {&Player::audioTracksChanged, &Player::videoTracksChanged})
            m_connections << connect(player, signal, this, [this] {
                // Set here and cleared only by setPlayer: even if the lists empty again later,
                // hasFailed must still know that the file held something to play.
                if (!m_player->audioTracks().empty() || !m_player->videoTracks().empty())
                    m_foundTracks = true;
            });
    }
    emit playerChanged();
    emit playbackChanged();
    emit timeChanged();
    emit tracksChanged();
}

void VLCVideoModel::setURL(const QUrl& url)
{
    if (std::exchange(m_url, url) == url)
        return;
    setTitle(shownName(nameWithoutExtension(m_url.fileName())));
    emit urlChanged();
}

bool VLCVideoModel::isPlaying() const
{
    return m_player && m_player->isPlaybackRequestedActive();
}

bool VLCVideoModel::isBusy() const
{
    return m_player && (m_player->state() == kordo::PlayerState::opening || m_player->state() == kordo::PlayerState::buffering);
}

bool VLCVideoModel::hasFailed() const
{
    if (!m_player)
        return false;
    // A stopped player counts as failed only after start was called and no audio or video track
    // ever showed up. Stopped before start, or after tracks were found, it is an ordinary stop.
    return m_isVideoRefused || m_player->state() == kordo::PlayerState::error
           || (m_isStarted && !m_foundTracks && m_player->state() == kordo::PlayerState::stopped);
}

bool VLCVideoModel::hasEnded() const
{
    return m_player && m_player->didReachEnd();
}

double VLCVideoModel::currentSeconds() const
{
    return m_player ? m_player->currentTime().inSeconds() : 0;
}

double VLCVideoModel::totalSeconds() const
{
    const auto duration = m_player ? m_player->duration() : std::nullopt;
    return duration ? duration->inSeconds() : 0;
}

QList<TrackOption> VLCVideoModel::audioTracks() const
{
    return m_player ? optionsOf(m_player->audioTracks()) : QList<TrackOption>();
}

QList<TrackOption> VLCVideoModel::subtitleTracks() const
{
    return m_player ? optionsOf(m_player->subtitleTracks()) : QList<TrackOption>();
}

bool VLCVideoModel::subtitlesOff() const
{
    return !m_player || !m_player->selectedSubtitleTrack();
}

void VLCVideoModel::start()
{
    if (!m_player || (m_player->state() != kordo::PlayerState::idle && m_player->state() != kordo::PlayerState::stopped))
        return;
    // Set before play, so that a stop following straight from opening the file already counts in
    // hasFailed.
    m_isStarted = true;
    if (const auto media = kordo::Media::fromURL(m_url))
        (void)m_player->play(*media);
}

void VLCVideoModel::videoRefused()
{
    if (!m_player)
        return;
    // The engine would go on asking for an output with every picture, the clock running over black.
    m_player->stop();
    if (!std::exchange(m_isVideoRefused, true))
        emit playbackChanged();
}

void VLCVideoModel::reportFailure()
{
    // The flag is exchanged only once hasFailed holds, so earlier playback changes do not use up
    // the single report; setPlayer clears it for the next player.
    if (!hasFailed() || std::exchange(m_isFailureReported, true))
        return;
    QStringList errors;
    while (m_engineErrors) {
        // With the present moment as the deadline, the loop takes the errors already waiting and
        // ends at the first empty answer, rather than waiting for more.
        const auto entry = m_engineErrors->nextBefore(std::chrono::steady_clock::now());
        if (!entry)
            break;
        const QString error = entry->module.isNull() ? entry->message : entry->module + QStringLiteral(": ") + entry->message;
        if (!errors.contains(error))
            errors.append(error);
    }
    m_engineErrors.reset();
    // The refusal is asked first: videoRefused has stopped the player, so the state alone would
    // name another cause.
    const char* failure = m_isVideoRefused                                   ? "no video output takes its picture"
                          : m_player->state() == kordo::PlayerState::error ? "it reported an error"
                                                                           : "it found nothing to play";
    qCWarning(videoLog).noquote() << QStringLiteral("The engine could not play %1 (%2): %3")
                                         .arg(m_url.toLocalFile(), QLatin1StringView(failure),
                                              errors.isEmpty() ? QStringLiteral("it logged no error") : errors.join(QStringLiteral("; ")));
}

void VLCVideoModel::togglePlay()
{
    if (m_player)
        m_player->togglePlayPause();
}

void VLCVideoModel::seek(double seconds)
{
    if (m_player)
        (void)m_player->seek(kordo::Duration::fromSeconds(seconds), false);
}

void VLCVideoModel::applyVolume(double volume)
{
    if (m_player)
        (void)m_player->setVolume(kordo::Volume(engineVolume(held(volume, 1, 0, 2))));
}

void VLCVideoModel::applySpeed(double speed)
{
    if (m_player)
        (void)m_player->setRate(kordo::PlaybackRate(held(speed, 1, 0.25f, 4)));
}

void VLCVideoModel::applyEqualizer(double low, double mid, double high)
{
    if (!m_player)
        return;
    // Made at the first use and kept when the player changes. The preamp is set this once, while
    // the bands are rewritten and the equaliser handed to the player again at each call.
    if (!m_equalizer) {
        m_equalizer = std::make_shared<kordo::Equalizer>();
        m_equalizer->setPreamp(engineEqualizerPreamp);
    }
    (void)m_equalizer->setBands(engineEqualizerBands(low, mid, high, kordo::Equalizer::bandCount()));
    m_player->setEqualizer(m_equalizer);
}

void VLCVideoModel::applyFill(bool fill)
{
    if (m_player)
        m_player->setAspectRatio(fill ? kordo::AspectRatio::fill() : kordo::AspectRatio::defaultRatio());
}

void VLCVideoModel::selectAudioTrack(int id)
{
    // An id from a menu older than the current list can be out of range and is ignored. A negative
    // id is ignored too, where selectSubtitleTrack takes it as off.
    if (m_player && id >= 0 && std::size_t(id) < m_player->audioTracks().size())
        m_player->setSelectedAudioTrack(m_player->audioTracks()[std::size_t(id)]);
}

void VLCVideoModel::selectSubtitleTrack(int id)
{
    if (!m_player)
        return;
    if (id < 0)
        m_player->setSelectedSubtitleTrack(std::nullopt);
    else if (std::size_t(id) < m_player->subtitleTracks().size())
        m_player->setSelectedSubtitleTrack(m_player->subtitleTracks()[std::size_t(id)]);
}

} // namespace zivo
