#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Audio/AudioLog.h"
#include "ZIVOPlayer/Core/EngineEqualizerBands.h"

#include "Kordo/Base/Equalizer.h"
#include "Kordo/Base/PlaybackRate.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Base/Volume.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Player/Player.h"

#include <cmath>

namespace zivo {

bool AudioPlayerEngine::playWithVLC(const QUrl& url, const MediaItem& item)
{
    const auto& instance = kordo::VLCInstance::shared();
    if (!instance)
        return false;
    auto player = kordo::Player::create(*instance);
    const auto media = kordo::Media::fromURL(url);
    if (!media || !player->play(*media))
        return false;
    m_vlc = std::move(player);
    setUsingVLC(true);
    watchVLC();
    applyVLCVolume();
    applyVLCRate();
    syncVLCEqualizer();
    setIsPlaying(true);
    startTimer();
    loadVLCMetadata(url, item.id);
    updateNowPlaying();
    return true;
}

void AudioPlayerEngine::stopVLC()
{
    if (m_vlc) {
        disconnect(m_vlc.get(), nullptr, this, nullptr);
        m_vlc->stop();
    }
    m_vlc.reset();
    m_vlcEqualizer.reset();
    setUsingVLC(false);
}

// The engine's volume is cubic (its own gain and the sound server's stream volume alike) where the graph's
// mixer is linear: the cube root gives one level on both paths.
void AudioPlayerEngine::applyVLCVolume()
{
    if (m_vlc)
        (void)m_vlc->setVolume(kordo::Volume(engineVolume(m_volume)));
}

void AudioPlayerEngine::applyVLCRate()
{
    if (m_vlc)
        (void)m_vlc->setRate(kordo::PlaybackRate(static_cast<float>(m_speed)));
}

void AudioPlayerEngine::syncVLCEqualizer()
{
    if (!m_vlc)
        return;
    if (!m_vlcEqualizer) {
        m_vlcEqualizer = std::make_shared<kordo::Equalizer>();
        m_vlcEqualizer->setPreamp(engineEqualizerPreamp);
    }
    (void)m_vlcEqualizer->setBands(engineEqualizerBands(m_low, m_mid, m_high, kordo::Equalizer::bandCount()));
    m_vlc->setEqualizer(m_vlcEqualizer);
}

// An error the wrapper's engine reports while it plays (a file gone since it was opened, say) ends the
// track as a failed load does. Acted on after the report, since the player may not be dropped while it
// reports.
void AudioPlayerEngine::watchVLC()
{
    // The length is known only once the wrapper's engine has opened the media.
    connect(m_vlc.get(), &kordo::Player::durationChanged, this, [this] {
        if (const auto length = m_vlc->duration(); length && m_duration != length->inSeconds()) {
            setDuration(length->inSeconds());
            updateNowPlaying();
        }
    });
    const std::weak_ptr<kordo::Player> watched = m_vlc;
    connect(m_vlc.get(), &kordo::Player::stateChanged, this, [this, watched] {
        const auto player = watched.lock();
        if (!player || player != m_vlc || player->state() != kordo::PlayerState::error)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, watched] {
                if (m_vlc && watched.lock() == m_vlc)
                    failVLC();
            },
            Qt::QueuedConnection);
    });
}

void AudioPlayerEngine::failVLC()
{
    const auto item = currentItem();
    qCWarning(audioLog) << "The engine could not play" << (item ? item->shownTitle() : QString());
    stop();
    setPosition(0);
    setDuration(0);
    if (item)
        setErrorMessage(unreadableFileMessage(*item));
    updateNowPlaying();
}

} // namespace zivo
