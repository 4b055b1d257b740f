#include "Kordo/Player/Drawable.h"

#include <vlc/vlc.h>

namespace kordo {

void setNativeDrawable(libvlc_media_player_t* player, Drawable* drawable)
{
    if (drawable) {
        drawable->bindTo(player);
        return;
    }
    // Without callbacks the engine's memory output declines to open, so no picture goes anywhere.
    libvlc_video_set_format_callbacks(player, nullptr, nullptr);
    libvlc_video_set_callbacks(player, nullptr, nullptr, nullptr, nullptr);
}

} // namespace kordo
