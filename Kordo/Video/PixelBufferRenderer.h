// Frames from the engine's memory video output to a display layer. A renderer plays one of two
// roles. A decode renderer belongs to one open output and owns the pool the engine draws into. A
// display renderer takes every finished frame on the engine's video thread, fits it into its render
// size when it has one (whole and centred, on black), and hands the newest to its layer on the GUI
// thread: a frame that arrives while another waits replaces it, so a slow layer never builds a
// backlog.
//
// The render generation is the renderer's epoch: a render-size change and a decode output's
// clean-up raise it, and whatever carries an older one is dropped where it is next compared.
#pragma once

#include "Kordo/Base/Mutex.h"
#include "Kordo/Video/PixelBufferDisplayLayer.h"
#include "Kordo/Video/PixelBufferPool.h"
#include "Kordo/Video/PixelBufferSourceGeometry.h"
#include "Kordo/Video/VideoFrame.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>

namespace kordo {

class PixelBufferRenderer : public std::enable_shared_from_this<PixelBufferRenderer> {
public:
    // Pool sizes by frame bytes: about 96 MiB of frames per pool, 3 to 12 buffers, and a single one
    // for frames over 32 MiB (at most 3 out at once). A size whose product overflows is such a frame.
    static int minimumBufferCount(int width, int height);
    static int allocationThreshold(int width, int height);

    // The square-pixel size of exactly the display aspect of `geometry`, enlarging one side where the
    // other stays whole, else shrinking one. None for an invalid geometry, or when neither side comes
    // out whole and within the pool's bounds.
    static std::optional<QSize> exactAspectOutputSize(const PixelBufferSourceGeometry& geometry);

    static std::shared_ptr<PixelBufferRenderer> make();

    PixelBufferRenderer(const PixelBufferRenderer&) = delete;
    PixelBufferRenderer& operator=(const PixelBufferRenderer&) = delete;

    // Decode role.
    void setDecodePool(std::shared_ptr<PixelBufferPool> pool);
    std::shared_ptr<PixelBufferPool> decodePool() const;
    // The output closed: no pool any more, and its frames still on their way are stale.
    void resetDecodeOutput();

    // Display role. Frames are fitted into `size` when it has both sides above 0; none leaves them
    // as they come. A change raises the generation. Any thread; takes the renderer's lock itself.
    void setRenderSize(std::optional<QSize> size);
    std::optional<QSize> renderSize() const;
    // The layer is held weakly: a layer that goes away gets nothing more.
    void setDisplayLayer(std::weak_ptr<PixelBufferDisplayLayer> layer);
    // On the engine's video thread: the frame on its way to the layer.
    void display(const std::shared_ptr<PixelBuffer>& frame);
    // Any thread: the layer hears on the GUI thread that the engine refused an output.
    void reportOutputRefused();

    std::uint64_t renderGeneration() const;
    struct EnqueueCounts {
        std::uint64_t scheduledDrains = 0;
        std::uint64_t drainedFrames = 0;
        std::uint64_t replacedFrames = 0;
    };
    EnqueueCounts enqueueCounts() const;

private:
    PixelBufferRenderer() = default;

    struct State {
        std::shared_ptr<PixelBufferPool> pool;
        std::optional<QSize> renderSize;
        std::shared_ptr<PixelBufferPool> renderPool;
        std::uint64_t renderGeneration = 0;
        std::weak_ptr<PixelBufferDisplayLayer> displayLayer;
    };

    struct EnqueueState {
        std::optional<VideoFrame> pending;
        bool isDrainScheduled = false;
        EnqueueCounts counts;
    };

    std::optional<VideoFrame> outputFrame(const std::shared_ptr<PixelBuffer>& frame);
    void enqueue(VideoFrame frame);
    void drainEnqueuedFrames();
    void deliver(const VideoFrame& frame);

    // The state lock and the enqueue lock are never held together.
    Mutex<State> m_state;
    Mutex<EnqueueState> m_enqueueState;
};

} // namespace kordo
