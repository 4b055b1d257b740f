/*
 * Sends the logo file and the marquee text to the engine. A redraw works by changing the text for
 * a moment: redrawMarquee sends it with a trailing space and a timer sends the stored text back 50
 * ms later. setUpMarqueeRestore has to run first, as it connects that timer.
 */
#include "Kordo/Player/Player.h"

#include <vlc/vlc.h>

#include <chrono>

namespace kordo {

namespace {

void sendMarqueeText(libvlc_media_player_t* player, const QString& text)
{
    libvlc_video_set_marquee_string(player, libvlc_marquee_Text, text.toUtf8().constData());
}

} // namespace

void Player::setUpMarqueeRestore()
{
    using namespace std::chrono_literals;
    m_marqueeRestore.setSingleShot(true);
    m_marqueeRestore.setInterval(50ms);
    connect(&m_marqueeRestore, &QTimer::timeout, this, [this] {
        sendMarqueeText(m_pointer, m_marqueeText);
        emit isMarqueeRestorePendingChanged();
    });
}

void Player::cancelMarqueeRestore()
{
    if (!m_marqueeRestore.isActive())
        return;
    m_marqueeRestore.stop();
    emit isMarqueeRestorePendingChanged();
}

void Player::setLogoFile(const QString& path)
{
    assertOnGuiThread();
    assign(m_logoFile, std::optional<QString>(path), &Player::logoFileChanged);
    libvlc_video_set_logo_string(m_pointer, libvlc_logo_file, path.toUtf8().constData());
}

void Player::setMarqueeText(const QString& text)
{
    assertOnGuiThread();
    assign(m_marqueeText, text, &Player::marqueeTextChanged);
    sendMarqueeText(m_pointer, text);
}

void Player::redrawMarquee()
{
    assertOnGuiThread();
    // The engine draws its marquee again only when the text changes.
    sendMarqueeText(m_pointer, m_marqueeText + u' ');
    const bool wasPending = m_marqueeRestore.isActive();
    // Starting a running timer restarts it: redraws at 0 and 30 ms give one restore at 80 ms and
    // one pending signal.
    m_marqueeRestore.start();
    if (!wasPending)
        emit isMarqueeRestorePendingChanged();
}

} // namespace kordo
