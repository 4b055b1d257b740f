// How precisely a thumbnail request seeks to its time.
#pragma once

namespace kordo {

enum class ThumbnailSeekMode {
    // The nearest key frame: quicker, the picture may come from a little earlier.
    fast,
    // The exact time.
    precise,
};

} // namespace kordo
