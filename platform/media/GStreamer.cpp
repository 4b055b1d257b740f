/*
 * Starts GStreamer behind a once flag; concurrent first callers wait for it.
 */
#include "platform/media/GStreamer.h"

#include <mutex>

namespace zivo::media {

void ensureGStreamer()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

} // namespace zivo::media
