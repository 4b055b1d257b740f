// The picture adjustment of one native player: the Player's current one when the value was made.
// Take a fresh value from the Player for each use. A value kept past the release of its native
// player reads 0 and writes nothing, and the engine object it names stays valid while it lives.
// Any thread.
#pragma once

#include "Kordo/Player/Player.h"

#include <memory>

struct libvlc_media_player_t;

namespace kordo {

class VideoAdjustments {
public:
    explicit VideoAdjustments(const Player& player);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    float contrast() const;
    void setContrast(float contrast);
    float brightness() const;
    void setBrightness(float brightness);
    float hue() const;
    void setHue(float hue);
    float saturation() const;
    void setSaturation(float saturation);
    float gamma() const;
    void setGamma(float gamma);

private:
    class NativePlayerReference;

    // The native player, while its Player has not released it.
    libvlc_media_player_t* pointer() const;
    float option(unsigned option) const;
    void setOption(unsigned option, float value);

    std::shared_ptr<const NativePlayerReference> m_native;
};

} // namespace kordo
