/*
 * Passes volume, mute, rate, delays, subtitle scale, role and aspect ratio to the engine. Volume,
 * mute and aspect ratio are also stored in the Player, while the others are read from the engine
 * at each call. When the engine cannot take a volume or mute for lack of an audio output, the
 * Player marks its native player for replacement before the next playback.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Base/NumberText.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

#include <cmath>

namespace kordo {

std::expected<void, VLCError> Player::setVolume(Volume volume)
{
    assertOnGuiThread();
    const float value = volume.rawValue();
    // Rounded to the nearest whole percent: 0.456 is sent as 46, while m_volume keeps 0.456.
    const int percent = int(std::lround(value * 100.0f));
    const float previous = m_volume;
    // Stored before the engine is asked, so the first signal already shows the new volume.
    m_volume = value;
    const int result = libvlc_audio_set_volume(m_pointer, percent);
    emit volumeChanged();
    if (result == 0)
        return {};
    // The engine refuses while it has no audio output.
    if (m_currentMedia && isPlaying()) {
        // While playing, a refusal is a real failure: the old volume returns, and a second signal
        // corrects what the first one announced.
        m_volume = previous;
        emit volumeChanged();
        return std::unexpected(VLCError::operationFailed(("Set audio volume to " + numberText(value)).toStdString()));
    }
    // A native player's next output would come back with its old volume: a fresh one is given this.
    assign(m_nativePlayerNeedsReplacementBeforePlayback, true, &Player::nativePlayerNeedsReplacementBeforePlaybackChanged);
    return {};
}

void Player::setMuted(bool muted)
{
    assertOnGuiThread();
    m_isMuted = muted;
    libvlc_audio_set_mute(m_pointer, muted ? 1 : 0);
    emit isMutedChanged();
    // Without an audio output the engine drops the mute, and its next output would not have it.
    if (libvlc_audio_get_mute(m_pointer) < 0)
        assign(m_nativePlayerNeedsReplacementBeforePlayback, true, &Player::nativePlayerNeedsReplacementBeforePlaybackChanged);
}

float Player::rate() const
{
    return libvlc_media_player_get_rate(m_pointer);
}

std::expected<void, VLCError> Player::setRate(float rate)
{
    assertOnGuiThread();
    const int result = libvlc_media_player_set_rate(m_pointer, rate);
    // Sent before the result is checked: rate() asks the engine, so a listener reads the rate in
    // force even after a refusal.
    emit rateChanged();
    if (result != 0)
        return std::unexpected(VLCError::operationFailed(("Set rate to " + numberText(rate)).toStdString()));
    return {};
}

Duration Player::audioDelay() const
{
    return std::chrono::microseconds(libvlc_audio_get_delay(m_pointer));
}

std::expected<void, VLCError> Player::setAudioDelay(Duration delay)
{
    assertOnGuiThread();
    // A delay that fails validation returns before the engine is called and before a signal is
    // sent.
    const auto microseconds = validatedMicroseconds(delay, "audioDelay");
    if (!microseconds)
        return std::unexpected(microseconds.error());
    const int result = libvlc_audio_set_delay(m_pointer, *microseconds);
    // As with the rate, this goes out on failure too, and audioDelay() then gives the delay the
    // engine really has.
    emit audioDelayChanged();
    if (result != 0)
        return std::unexpected(VLCError::operationFailed("Set audio delay"));
    return {};
}

Duration Player::subtitleDelay() const
{
    return std::chrono::microseconds(libvlc_video_get_spu_delay(m_pointer));
}

std::expected<void, VLCError> Player::setSubtitleDelay(Duration delay)
{
    assertOnGuiThread();
    const auto microseconds = validatedMicroseconds(delay, "subtitleDelay");
    if (!microseconds)
        return std::unexpected(microseconds.error());
    const int result = libvlc_video_set_spu_delay(m_pointer, *microseconds);
    emit subtitleDelayChanged();
    if (result != 0)
        return std::unexpected(VLCError::operationFailed("Set subtitle delay"));
    return {};
}

float Player::subtitleTextScale() const
{
    return shim_video_get_spu_text_scale(m_pointer);
}

void Player::setSubtitleTextScale(SubtitleScale scale)
{
    assertOnGuiThread();
    shim_video_set_spu_text_scale(m_pointer, scale.rawValue());
    emit subtitleTextScaleChanged();
}

PlayerRole Player::role() const
{
    return playerRoleFromLibVLCValue(libvlc_media_player_get_role(m_pointer));
}

void Player::setRole(PlayerRole role)
{
    assertOnGuiThread();
    libvlc_media_player_set_role(m_pointer, unsigned(libVLCValue(role)));
    emit roleChanged();
}

// Stores the ratio first, because applyAspectRatio takes no argument and reads m_aspectRatio. That
// also lets the stored ratio be sent to the engine again.
void Player::setAspectRatio(AspectRatio ratio)
{
    assertOnGuiThread();
    assign(m_aspectRatio, ratio, &Player::aspectRatioChanged);
    applyAspectRatio();
}

void Player::applyAspectRatio()
{
    const std::optional<QString> value = m_aspectRatio.libVLCValue();
    // A ratio without an engine value is sent as null, which puts the engine back to its default
    // ratio.
    libvlc_video_set_aspect_ratio(m_pointer, value ? value->toUtf8().constData() : nullptr);
    // Fitting inside the view is the engine's automatic scale; filling it is the view's own crop.
    libvlc_video_set_scale(m_pointer, 0);
}

// Comes from the current media and not from the native player, so without a media there are no
// statistics.
std::optional<MediaStatistics> Player::statistics() const
{
    return m_currentMedia ? m_currentMedia->statistics() : std::nullopt;
}

} // namespace kordo
