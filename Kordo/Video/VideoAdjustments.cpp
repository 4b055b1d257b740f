/*
 * Reads and writes the engine's picture adjustment for one native player. Every call goes through
 * pointer(), which gives null once the Player has released the handle; reads then return 0 or
 * false and writes do nothing. Copies of a value share a single engine reference, released with
 * the last of them.
 */
#include "Kordo/Video/VideoAdjustments.h"

#include "Kordo/Player/NativePlayerHandleLifetime.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

namespace kordo {

// An engine reference of the native player beside its lifetime: the calls below never reach a freed
// player, and the lifetime tells when the Player has let go of it.
class VideoAdjustments::NativePlayerReference {
public:
    explicit NativePlayerReference(std::shared_ptr<NativePlayerHandleLifetime> lifetime)
        : m_lifetime(std::move(lifetime))
    {
        // This reference keeps the engine object valid even if the Player lets go between a
        // pointer() check and the engine call that follows it.
        libvlc_media_player_retain(m_lifetime->pointer());
    }

    // Asks the lifetime directly: pointer() below gives null after the Player's release, and the
    // reference taken in the constructor would then not be given back.
    ~NativePlayerReference() { libvlc_media_player_release(m_lifetime->pointer()); }

    // A copy would release a second time for a single retain.
    NativePlayerReference(const NativePlayerReference&) = delete;
    NativePlayerReference& operator=(const NativePlayerReference&) = delete;

    libvlc_media_player_t* pointer() const { return m_lifetime->isReleased() ? nullptr : m_lifetime->pointer(); }

private:
    const std::shared_ptr<NativePlayerHandleLifetime> m_lifetime;
};

VideoAdjustments::VideoAdjustments(const Player& player)
    : m_native(std::make_shared<const NativePlayerReference>(player.nativeHandleLifetime()))
{
}

libvlc_media_player_t* VideoAdjustments::pointer() const
{
    return m_native->pointer();
}

float VideoAdjustments::option(unsigned option) const
{
    libvlc_media_player_t* player = pointer();
    return player ? libvlc_video_get_adjust_float(player, option) : 0.0f;
}

void VideoAdjustments::setOption(unsigned option, float value)
{
    if (libvlc_media_player_t* player = pointer())
        libvlc_video_set_adjust_float(player, option, value);
}

bool VideoAdjustments::isEnabled() const
{
    libvlc_media_player_t* player = pointer();
    // The state is read from the filter itself through the shim, while setEnabled writes the
    // engine's Enable option.
    return player && shim_video_get_filter_enabled(player, shim_video_filter_adjust);
}

void VideoAdjustments::setEnabled(bool enabled)
{
    if (libvlc_media_player_t* player = pointer())
        libvlc_video_set_adjust_int(player, libvlc_adjust_Enable, enabled ? 1 : 0);
}

float VideoAdjustments::contrast() const { return option(libvlc_adjust_Contrast); }
// The setters pass their value on as given, with no clamping here.
void VideoAdjustments::setContrast(float contrast) { setOption(libvlc_adjust_Contrast, contrast); }
float VideoAdjustments::brightness() const { return option(libvlc_adjust_Brightness); }
void VideoAdjustments::setBrightness(float brightness) { setOption(libvlc_adjust_Brightness, brightness); }
float VideoAdjustments::hue() const { return option(libvlc_adjust_Hue); }
void VideoAdjustments::setHue(float hue) { setOption(libvlc_adjust_Hue, hue); }
float VideoAdjustments::saturation() const { return option(libvlc_adjust_Saturation); }
void VideoAdjustments::setSaturation(float saturation) { setOption(libvlc_adjust_Saturation, saturation); }
float VideoAdjustments::gamma() const { return option(libvlc_adjust_Gamma); }
void VideoAdjustments::setGamma(float gamma) { setOption(libvlc_adjust_Gamma, gamma); }

} // namespace kordo
