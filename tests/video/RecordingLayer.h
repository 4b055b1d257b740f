// A display layer of the tests' own: it counts the frames that reach it and keeps the last one.
#pragma once

#include "Kordo/Video/PixelBufferDisplayLayer.h"

namespace kordo::test {

class RecordingLayer final : public PixelBufferDisplayLayer {
public:
    void enqueue(const VideoFrame& frame) override
    {
        last = frame;
        ++frames;
    }

    // Both on the GUI thread, where frames arrive.
    int frames = 0;
    VideoFrame last;
};

} // namespace kordo::test
