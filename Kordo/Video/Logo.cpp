/*
 * Passes the logo's settings between callers and the native player that the Player currently
 * holds. The integer getters and setters meet in option() and setOption(), which ask the Player
 * for its pointer on each call, so no native pointer is kept here that could go stale. The image
 * file takes another way, through the Player itself.
 */
#include "Kordo/Video/Logo.h"

#include "Kordo/Video/ClampedInt32.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

namespace kordo {

Logo::Logo(Player& player)
    : m_player(&player)
{
}

int Logo::option(unsigned option) const
{
    return m_player ? libvlc_video_get_logo_int(m_player->pointer(), option) : 0;
}

// Clamping comes before the narrowing: 3000000000 reaches the engine as 2147483647 instead of
// wrapping to a negative number.
void Logo::setOption(unsigned option, std::int64_t value)
{
    if (m_player)
        libvlc_video_set_logo_int(m_player->pointer(), option, clampedToInt32(value));
}

bool Logo::isEnabled() const
{
    return m_player && shim_video_get_filter_enabled(m_player->pointer(), shim_video_filter_logo);
}

void Logo::setEnabled(bool enabled) { setOption(libvlc_logo_enable, enabled ? 1 : 0); }
int Logo::x() const { return option(libvlc_logo_x); }
void Logo::setX(std::int64_t x) { setOption(libvlc_logo_x, x); }
int Logo::y() const { return option(libvlc_logo_y); }
void Logo::setY(std::int64_t y) { setOption(libvlc_logo_y, y); }
int Logo::delay() const { return option(libvlc_logo_delay); }
void Logo::setDelay(std::int64_t delay) { setOption(libvlc_logo_delay, delay); }
int Logo::repeatCount() const { return option(libvlc_logo_repeat); }
void Logo::setRepeatCount(std::int64_t count) { setOption(libvlc_logo_repeat, count); }
int Logo::opacity() const { return option(libvlc_logo_opacity); }
void Logo::setOpacity(std::int64_t opacity) { setOption(libvlc_logo_opacity, opacity); }
int Logo::rawPosition() const { return option(libvlc_logo_position); }
void Logo::setRawPosition(std::int64_t position) { setOption(libvlc_logo_position, position); }

void Logo::setFile(const QString& path)
{
    if (m_player)
        m_player->setLogoFile(path);
}

void Logo::show(const QString& file, std::int64_t opacity, OverlayPosition position)
{
    setFile(file);
    setOpacity(opacity);
    setPosition(position);
    // Switched on last, once file, opacity and position are handed over; x, y, delay and repeat
    // count are left as they were.
    setEnabled(true);
}

void Logo::hide()
{
    setEnabled(false);
}

} // namespace kordo
