#include "Kordo/Player/Player.h"

#include <vlc/vlc.h>

#include <QPointer>

#include <algorithm>
#include <cstdlib>

namespace kordo {

void Player::setEqualizer(std::shared_ptr<Equalizer> equalizer)
{
    assertOnGuiThread();
    // Another player may have bound the old equaliser since: only this player's action goes.
    if (m_equalizer)
        m_equalizer->removeOnChange(m_equalizerActionToken);
    m_equalizer = std::move(equalizer);
    emit equalizerChanged();
    applyEqualizer();
    if (m_equalizer) {
        m_equalizerActionToken = m_equalizer->setOnChange([player = QPointer<Player>(this), weakEqualizer = std::weak_ptr<Equalizer>(m_equalizer)] {
            if (player && weakEqualizer.lock() == player->m_equalizer)
                player->applyEqualizer();
        });
    }
}

void Player::applyEqualizer()
{
    libvlc_media_player_set_equalizer(m_pointer, m_equalizer ? m_equalizer->pointer() : nullptr);
}

std::expected<void, VLCError> Player::setAudioOutput(const QString& module)
{
    assertOnGuiThread();
    if (libvlc_audio_output_set(m_pointer, module.toUtf8().constData()) != 0)
        return std::unexpected(VLCError::operationFailed(("Set audio output '" + module + "'").toStdString()));
    applyStereoMode();
    assign(m_audioOutputModule, std::optional<QString>(module), &Player::audioOutputModuleChanged);
    emit currentAudioDeviceChanged();
    return {};
}

std::vector<AudioDevice> Player::audioDevices() const
{
    std::vector<AudioDevice> devices;
    libvlc_audio_output_device_t* list = libvlc_audio_output_device_enum(m_pointer);
    for (const libvlc_audio_output_device_t* entry = list; entry; entry = entry->p_next)
        devices.push_back({QString::fromUtf8(entry->psz_device), QString::fromUtf8(entry->psz_description)});
    if (list)
        libvlc_audio_output_device_list_release(list);
    return devices;
}

std::optional<QString> Player::currentAudioDevice() const
{
    char* device = libvlc_audio_output_device_get(m_pointer);
    if (!device)
        return std::nullopt;
    const QString text = QString::fromUtf8(device);
    libvlc_free(device);
    return text;
}

std::expected<void, VLCError> Player::setAudioDevice(const QString& device)
{
    assertOnGuiThread();
    // This engine takes any text as a device and reports nothing back: one its output does not offer
    // is refused here.
    const auto devices = audioDevices();
    if (std::ranges::none_of(devices, [&](const AudioDevice& offered) { return offered.deviceId == device; }))
        return std::unexpected(VLCError::operationFailed(("Set audio device '" + device + "'").toStdString()));
    libvlc_audio_output_device_set(m_pointer, nullptr, device.toUtf8().constData());
    assign(m_audioOutputDevice, std::optional<QString>(device), &Player::audioOutputDeviceChanged);
    emit currentAudioDeviceChanged();
    return {};
}

StereoMode Player::stereoMode() const
{
    // This engine keeps the stereo mode as its audio channel setting, with the same numbers.
    return stereoModeFromLibVLCValue(libvlc_audio_get_channel(m_pointer));
}

void Player::setStereoMode(StereoMode mode)
{
    assertOnGuiThread();
    emit stereoModeChanged();
    // The engine takes any number, and `unset` is none of its modes.
    if (mode == StereoMode::unset)
        return;
    m_stereoMode = mode;
    applyStereoMode();
}

void Player::applyStereoMode()
{
    // This engine puts its output back in the input's own arrangement whenever the output starts,
    // unless the mode was set while that output ran.
    if (m_stereoMode && libvlc_audio_get_channel(m_pointer) != libVLCValue(*m_stereoMode))
        libvlc_audio_set_channel(m_pointer, libVLCValue(*m_stereoMode));
}

MixMode Player::mixMode() const
{
    // This engine has no mix modes.
    return MixMode::unset;
}

void Player::setMixMode(MixMode)
{
    assertOnGuiThread();
    emit mixModeChanged();
}

void Player::applyAudioOutputSettings(libvlc_media_player_t* to)
{
    if (m_audioOutputModule)
        libvlc_audio_output_set(to, m_audioOutputModule->toUtf8().constData());
    if (m_audioOutputDevice)
        libvlc_audio_output_device_set(to, nullptr, m_audioOutputDevice->toUtf8().constData());
}

} // namespace kordo
