/*
 * Wraps a frame's pixels as a QImage without copying them.
 */
#include "Kordo/Video/VideoFrame.h"

namespace kordo {

namespace {

void releaseFrameBuffer(void* holder)
{
    delete static_cast<std::shared_ptr<const PixelBuffer>*>(holder);
}

} // namespace

QImage imageOf(const VideoFrame& frame)
{
    if (!frame.buffer)
        return {};
    const PixelBuffer& buffer = *frame.buffer;
    // The image owns a heap-held share of the buffer, which Qt deletes through the callback when
    // the last image using the pixels goes.
    return QImage(buffer.data(), buffer.width(), buffer.height(), qsizetype(buffer.bytesPerRow()), QImage::Format_RGB32,
                  &releaseFrameBuffer, new std::shared_ptr<const PixelBuffer>(frame.buffer));
}

} // namespace kordo
