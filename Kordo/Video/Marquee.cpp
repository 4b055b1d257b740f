/*
 * Passes the marquee's settings between callers and the native player that the Player currently
 * holds, asking for its pointer on each call. Integer options go through option() and setOption();
 * colour, opacity and size take the longer way through setOptionAndRedraw(), and the text goes to
 * the Player. show() bundles these steps and does its own single refresh at the end.
 */
#include "Kordo/Video/Marquee.h"

#include "Kordo/Video/ClampedInt32.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

namespace kordo {

Marquee::Marquee(Player& player)
    : m_player(&player)
{
}

int Marquee::option(unsigned option) const
{
    return m_player ? libvlc_video_get_marquee_int(m_player->pointer(), option) : 0;
}

// Values are clamped, not masked to their low 32 bits: a colour of 4294967295 arrives as
// 2147483647.
void Marquee::setOption(unsigned option, std::int64_t value)
{
    if (m_player)
        libvlc_video_set_marquee_int(m_player->pointer(), option, clampedToInt32(value));
}

// The option is stored before the redraw is asked for, so the redraw works with the new value. A
// marquee that is off needs no redraw.
void Marquee::setOptionAndRedraw(unsigned option, std::int64_t value)
{
    setOption(option, value);
    if (m_player && isEnabled())
        m_player->redrawMarquee();
}

bool Marquee::isEnabled() const
{
    return m_player && shim_video_get_filter_enabled(m_player->pointer(), shim_video_filter_marquee);
}

void Marquee::setEnabled(bool enabled) { setOption(libvlc_marquee_Enable, enabled ? 1 : 0); }
int Marquee::color() const { return option(libvlc_marquee_Color); }
void Marquee::setColor(std::int64_t color) { setOptionAndRedraw(libvlc_marquee_Color, color); }
int Marquee::opacity() const { return option(libvlc_marquee_Opacity); }
void Marquee::setOpacity(std::int64_t opacity) { setOptionAndRedraw(libvlc_marquee_Opacity, opacity); }
int Marquee::rawPosition() const { return option(libvlc_marquee_Position); }
void Marquee::setRawPosition(std::int64_t position) { setOption(libvlc_marquee_Position, position); }
int Marquee::refresh() const { return option(libvlc_marquee_Refresh); }
void Marquee::setRefresh(std::int64_t refresh) { setOption(libvlc_marquee_Refresh, refresh); }
int Marquee::size() const { return option(libvlc_marquee_Size); }
void Marquee::setSize(std::int64_t size) { setOptionAndRedraw(libvlc_marquee_Size, size); }
int Marquee::timeout() const { return option(libvlc_marquee_Timeout); }
void Marquee::setTimeout(std::int64_t timeout) { setOption(libvlc_marquee_Timeout, timeout); }
int Marquee::x() const { return option(libvlc_marquee_X); }
void Marquee::setX(std::int64_t x) { setOption(libvlc_marquee_X, x); }
int Marquee::y() const { return option(libvlc_marquee_Y); }
void Marquee::setY(std::int64_t y) { setOption(libvlc_marquee_Y, y); }

void Marquee::setText(const QString& text)
{
    if (m_player)
        m_player->setMarqueeText(text);
}

void Marquee::show(const QString& text, std::int64_t size, std::int64_t color, std::int64_t opacity, OverlayPosition position,
                   std::int64_t timeout)
{
    setText(text);
    // Plain setOption() is used because setSize(), setColor() and setOpacity() would each ask for
    // a redraw while an earlier marquee still shows.
    setOption(libvlc_marquee_Size, size);
    setOption(libvlc_marquee_Color, color);
    setOption(libvlc_marquee_Opacity, opacity);
    setOption(libvlc_marquee_Position, position.rawValue());
    setOption(libvlc_marquee_Timeout, timeout);
    // This follows the options so that the marquee comes on with all of them set. Refresh, x and y
    // are left as they were.
    setEnabled(false);
    setEnabled(true);
}

void Marquee::hide()
{
    setEnabled(false);
}

} // namespace kordo
