/*
 * Drives teletext and the 360-degree viewpoint on the current native player and remembers what was
 * set. applyRememberedVideoSettings() replays those values, and the deinterlacing choice, on
 * another native player, so a setting that skips its member is lost at a replacement.
 */
#include "Kordo/Player/Player.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

namespace kordo {

std::int64_t Player::teletextPage() const
{
    return libvlc_video_get_teletext(m_pointer);
}

std::expected<void, VLCError> Player::setTeletextPage(std::int64_t page)
{
    assertOnGuiThread();
    // Checked at full width, before the narrowing to int below could turn a huge value into a
    // valid page.
    if (page < 0 || page > 999)
        return std::unexpected(VLCError::invalidInput("teletext page must be 0 or in 1...999"));
    emit teletextPageChanged();
    libvlc_video_set_teletext(m_pointer, int(page));
    m_teletextPage = std::int32_t(page);
    return {};
}

void Player::pressTeletextKey(TeletextKey key)
{
    assertOnGuiThread();
    emit teletextPageChanged();
    // The page a key leads to is not remembered: a fresh native player gets the last page set.
    libvlc_video_set_teletext(m_pointer, libVLCValue(key));
}

std::expected<void, VLCError> Player::updateViewpoint(float yaw, float pitch, float roll, float fieldOfView, bool absolute)
{
    assertOnGuiThread();
    // The engine goes first: when it refuses, the remembered viewpoint stays as it was.
    if (auto applied = applyViewpoint(m_pointer, {yaw, pitch, roll, fieldOfView}, absolute); !applied)
        return applied;
    // A relative change starts from straight ahead at the engine's default field of view.
    const Viewpoint before = m_viewpoint.value_or(Viewpoint{0, 0, 0, 80});
    // With nothing remembered, a relative yaw of 10 and field of view of 5 give yaw 10 and field
    // of view 85.
    const Viewpoint after = absolute ? Viewpoint{yaw, pitch, roll, fieldOfView}
                                     : Viewpoint{before.yaw + yaw, before.pitch + pitch, before.roll + roll, before.fieldOfView + fieldOfView};
    assign(m_viewpoint, std::optional<Viewpoint>(after), &Player::viewpointChanged);
    return {};
}

std::expected<void, VLCError> Player::applyViewpoint(libvlc_media_player_t* player, const Viewpoint& viewpoint, bool absolute)
{
    libvlc_video_viewpoint_t* record = libvlc_video_new_viewpoint();
    if (!record)
        return std::unexpected(VLCError::operationFailed("Allocate viewpoint"));
    record->f_yaw = viewpoint.yaw;
    record->f_pitch = viewpoint.pitch;
    record->f_roll = viewpoint.roll;
    record->f_field_of_view = viewpoint.fieldOfView;
    const int result = libvlc_video_update_viewpoint(player, record, absolute);
    // Freed before the result is looked at, so the failure path does not leak the record.
    libvlc_free(record);
    if (result != 0)
        return std::unexpected(VLCError::operationFailed("Update viewpoint"));
    return {};
}

void Player::applyRememberedVideoSettings(libvlc_media_player_t* to)
{
    if (m_deinterlaceState)
        shim_video_set_deinterlace(to, *m_deinterlaceState, m_deinterlaceMode ? m_deinterlaceMode->toUtf8().constData() : nullptr);
    if (m_teletextPage)
        libvlc_video_set_teletext(to, *m_teletextPage);
    // Sent as absolute because the remembered value is already the sum of earlier relative
    // changes. A refusal is ignored and the remembered viewpoint stays.
    if (m_viewpoint)
        (void)applyViewpoint(to, *m_viewpoint, true);
}

} // namespace kordo
