// Where a display renderer's frames end up: a view, or a window of its own. It receives only the
// newest frame, on the GUI thread.
#pragma once

#include "Kordo/Video/VideoFrame.h"

namespace kordo {

class PixelBufferDisplayLayer {
public:
    virtual ~PixelBufferDisplayLayer() = default;
    virtual void enqueue(const VideoFrame& frame) = 0;
};

} // namespace kordo
