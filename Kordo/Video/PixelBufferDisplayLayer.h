// Where a display renderer's frames end up: a view, or a window of its own. It receives only the
// newest frame, on the GUI thread, and hears there when the engine refused an output for its source.
#pragma once

#include "Kordo/Video/VideoFrame.h"

namespace kordo {

class PixelBufferDisplayLayer {
public:
    virtual ~PixelBufferDisplayLayer() = default;
    virtual void enqueue(const VideoFrame& frame) = 0;
    // No picture of the source can be shown: the engine refused to open an output for it.
    virtual void outputRefused() {}
};

} // namespace kordo
