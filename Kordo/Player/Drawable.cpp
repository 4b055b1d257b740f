#include "Kordo/Player/Drawable.h"

#include "Kordo/Player/NativePlayerHandleLifetime.h"

#include <vlc/vlc.h>

#include <utility>

namespace kordo {

void setNativeDrawable(NativePlayerHandleLifetime& handle, std::shared_ptr<Drawable> drawable)
{
    std::shared_ptr<NativeVideoOutput> output = handle.videoOutput();
    if (!output && drawable) {
        output = drawable->makeVideoOutput(handle);
        handle.setVideoOutput(output);
    }
    if (output) {
        output->setDrawable(std::move(drawable));
        return;
    }
    // Without callbacks the engine's memory output declines to open, so no picture goes anywhere.
    libvlc_video_set_format_callbacks(handle.pointer(), nullptr, nullptr);
    libvlc_video_set_callbacks(handle.pointer(), nullptr, nullptr, nullptr, nullptr);
}

} // namespace kordo
