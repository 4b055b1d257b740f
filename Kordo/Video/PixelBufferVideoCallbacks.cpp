/*
 * Carries each picture from the engine to the renderers. Setup checks the source, makes a pool and
 * swaps the engine's user data from the handle context to a new output context, which lock,
 * display and cleanup then receive. Lock lends the engine a pool buffer to fill and parks it in
 * the output context; display takes it back by its address and passes it to the current renderers.
 * Cleanup ends the output context's life.
 */
#include "Kordo/Video/PixelBufferVideoCallbacks.h"

#include "Kordo/Video/PixelBufferPool.h"
#include "Kordo/Video/PixelBufferRenderer.h"
#include "Kordo/Video/PixelBufferRendererCallbackContext.h"
#include "Kordo/Video/PixelBufferSourceGeometry.h"
#include "Kordo/Video/VideoLog.h"

#include "engine-shim/shim_extensions.h"

#include <vlc/vlc.h>

#include <cstring>
#include <limits>

namespace kordo {

namespace {

// The engine asks again for every picture of a refused source: the views hear of each refusal, the
// log of the first.
bool isFirstRefusal(void** opaque)
{
    // The user data must still be the handle context here; anything else gives false, and the
    // refusal goes unlogged.
    PixelBufferRendererCallbackContext* handle = opaque ? PixelBufferRendererCallbackContext::fromOpaque(*opaque) : nullptr;
    return handle && handle->outputRefused();
}

unsigned configure(void** opaque, char* chroma, const PixelBufferSourceGeometry& geometry, unsigned width, unsigned height,
                   unsigned* pitches, unsigned* lines)
{
    if (!opaque || !chroma || !pitches || !lines)
        return 0;
    if (!geometry.isValid() || width == 0 || height == 0)
        return 0;
    PixelBufferRendererCallbackContext* handle = PixelBufferRendererCallbackContext::fromOpaque(*opaque);
    if (!handle)
        return 0;
    // The pool takes int sizes, so a width such as 3000000000, which fits unsigned but not int, is
    // refused before the cast can change its value.
    const auto pool = width <= unsigned(std::numeric_limits<int>::max()) && height <= unsigned(std::numeric_limits<int>::max())
        ? PixelBufferPool::make(int(width), int(height))
        : nullptr;
    if (!pool) {
        if (isFirstRefusal(opaque))
            qCWarning(videoLog, "a video output of %ux%u exceeds the frame bounds; refused", width, height);
        return 0;
    }
    // Takes one buffer and gives it straight back as a trial, so an output whose pool cannot
    // supply memory is refused now and not at its first picture. The row size must also fit the
    // unsigned pitch written below.
    if (!pool->takeBuffer() || pool->bytesPerRow() > std::numeric_limits<unsigned>::max())
        return 0;
    // The chroma is a four-character code with no terminator.
    std::memcpy(chroma, "BGRA", 4);
    auto decodeRenderer = PixelBufferRenderer::make();
    decodeRenderer->setDecodePool(pool);
    // This is the last step that may refuse. From here the output is counted as open and holds
    // itself until cleanup, so a later return of 0 would leave both behind.
    const auto output = handle->makeVoutContext(decodeRenderer, geometry);
    if (!output)
        return 0;
    // BGRA is packed, so only the first plane is described.
    pitches[0] = unsigned(pool->bytesPerRow());
    lines[0] = height;
    *opaque = output->opaque();
    return 1;
}

} // namespace

unsigned pixelBufferVideoFormatSetupEx(void** opaque, char* chroma, const libvlc_video_source_geometry_t* geometry,
                                       unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
{
    if (!geometry || !width || !height)
        return 0;
    const PixelBufferSourceGeometry source = PixelBufferSourceGeometry::from(*geometry);
    const std::optional<QSize> size = PixelBufferRenderer::exactAspectOutputSize(source);
    if (!size) {
        if (isFirstRefusal(opaque))
            qCWarning(videoLog, "no square-pixel size keeps the aspect of a %ux%u source with samples of %u:%u; refused",
                      source.visibleWidth, source.visibleHeight, source.sarNumerator, source.sarDenominator);
        return 0;
    }
    *width = unsigned(size->width());
    *height = unsigned(size->height());
    return configure(opaque, chroma, source, *width, *height, pitches, lines);
}

unsigned pixelBufferVideoFormatSetup(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                     unsigned* lines)
{
    if (!width || !height)
        return 0;
    // The classic setup knows only a size, so the whole picture counts as visible, upright and
    // with square samples: a proposed 1280x720 becomes 1280, 720, 1280, 720, offsets 0 and 0,
    // samples 1:1, orientation 0.
    const PixelBufferSourceGeometry geometry{*width, *height, *width, *height, 0, 0, 1, 1, 0};
    return configure(opaque, chroma, geometry, *width, *height, pitches, lines);
}

void* pixelBufferVideoLock(void* opaque, void** planes)
{
    PixelBufferRendererVoutCallbackContext* output = PixelBufferRendererVoutCallbackContext::fromOpaque(opaque);
    if (!output || !planes)
        return nullptr;
    const auto pool = output->decodeRenderer()->decodePool();
    std::shared_ptr<PixelBuffer> buffer = pool ? pool->takeBuffer() : nullptr;
    if (!buffer)
        return nullptr;
    // Read before the move below, which leaves `buffer` empty.
    std::uint8_t* pixels = buffer->data();
    if (!output->setPendingPicture(std::move(buffer)))
        return nullptr;
    planes[0] = pixels;
    // The buffer's address names the picture; the engine hands it back to display.
    return pixels;
}

void pixelBufferVideoDisplay(void* opaque, void* picture)
{
    PixelBufferRendererVoutCallbackContext* output = PixelBufferRendererVoutCallbackContext::fromOpaque(opaque);
    if (!output || !picture)
        return;
    // The picture leaves the output context before the renderers are asked for, so one that is no
    // longer wanted is dropped here and does not stay pending.
    const std::shared_ptr<PixelBuffer> buffer = output->takePendingPicture(picture);
    if (!buffer)
        return;
    const auto& handle = output->handleContext();
    const auto renderers = handle->beginCallback();
    if (!renderers)
        return;
    for (const auto& renderer : *renderers)
        renderer->display(buffer);
    // Pairs with the successful beginCallback above. A return added between the two would keep the
    // active count above 0, and the handle context would never give up its self-reference.
    handle->endCallback();
}

void pixelBufferVideoCleanup(void* opaque)
{
    if (PixelBufferRendererVoutCallbackContext* output = PixelBufferRendererVoutCallbackContext::fromOpaque(opaque))
        output->cleanUp();
}

void installPixelBufferVideoCallbacks(libvlc_media_player_t* player, void* opaque)
{
    // Nothing to unlock: the engine fills a picture and shows it on the one video thread.
    libvlc_video_set_callbacks(player, &pixelBufferVideoLock, nullptr, &pixelBufferVideoDisplay, opaque);
    // The extended setup is tried first, and the classic one is installed only when the shim turns
    // it down. Both use the same cleanup, because both go through configure and leave an output
    // context as user data.
    if (!shim_set_video_format_callbacks_ex(player, &pixelBufferVideoFormatSetupEx, &pixelBufferVideoCleanup))
        shim_video_set_format_callbacks(player, &pixelBufferVideoFormatSetup, &pixelBufferVideoCleanup);
}

} // namespace kordo
