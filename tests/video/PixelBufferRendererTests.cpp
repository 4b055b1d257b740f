// The renderer's sizes, pools, fitting and latest-wins hand-over, without the engine.
#include "Kordo/Video/PixelBufferPool.h"
#include "Kordo/Video/PixelBufferRenderer.h"
#include "tests/support/TestSupport.h"
#include "tests/video/RecordingLayer.h"

#include <gtest/gtest.h>

#include <QImage>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

using namespace kordo;
using kordo::test::RecordingLayer;
using zivo::test::waitUntil;

namespace {

struct PoolSizeCase {
    int width, height;
    int minimumBufferCount, allocationThreshold;
};

// The test library finds this by the argument's type, so it has to stay in the namespace of
// PoolSizeCase. A failing case then prints as 1280x720 instead of raw bytes.
void PrintTo(const PoolSizeCase& size, std::ostream* out)
{
    *out << size.width << "x" << size.height;
}

class PoolSizes : public testing::TestWithParam<PoolSizeCase> { };

TEST_P(PoolSizes, FollowTheFrameBytes)
{
    const PoolSizeCase& size = GetParam();
    EXPECT_EQ(PixelBufferRenderer::minimumBufferCount(size.width, size.height), size.minimumBufferCount);
    EXPECT_EQ(PixelBufferRenderer::allocationThreshold(size.width, size.height), size.allocationThreshold);
}

// The counts fall as a frame's bytes, width × height × 4, grow: 1920×1080 is about 8.3 MB and gets
// 12 buffers, 2560×1440 about 14.7 MB and gets 6, 3840×2160 about 33 MB and gets 3. At 7680×4320
// the minimum drops to 1 while the threshold stays at 3. A zero or negative side counts as a small
// frame and gets 12.
INSTANTIATE_TEST_SUITE_P(Frames, PoolSizes,
    testing::Values(PoolSizeCase {1280, 720, 12, 12}, PoolSizeCase {1920, 1080, 12, 12}, PoolSizeCase {3840, 2160, 3, 3},
        PoolSizeCase {7680, 4320, 1, 3}, PoolSizeCase {0, 0, 12, 12}, PoolSizeCase {2560, 1440, 6, 6},
        // A product past every integer counts as a huge frame.
        PoolSizeCase {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1, 3},
        PoolSizeCase {-5, 1080, 12, 12}));

struct AspectCase {
    // Also becomes the end of the generated test's name, so it must be unique and hold only
    // letters and digits.
    const char* name;
    PixelBufferSourceGeometry geometry;
    // Empty where the geometry must be refused.
    std::optional<QSize> output;
};

void PrintTo(const AspectCase& aspect, std::ostream* out)
{
    *out << aspect.name;
}

// Builds a geometry without padding: the coded size equals the visible one, the visible part
// starts at 0,0 and the orientation is 0.
PixelBufferSourceGeometry visible(std::uint32_t width, std::uint32_t height, std::uint32_t sarNum, std::uint32_t sarDen)
{
    return {width, height, width, height, 0, 0, sarNum, sarDen, 0};
}

class ExactAspect : public testing::TestWithParam<AspectCase> { };

TEST_P(ExactAspect, GivesSquarePixelsOfTheDisplayAspectOrNone)
{
    const AspectCase& aspect = GetParam();
    const std::optional<QSize> output = PixelBufferRenderer::exactAspectOutputSize(aspect.geometry);
    EXPECT_EQ(output, aspect.output);
    if (output) {
        // The display aspect exactly: W × N : H × D equals width : height.
        const auto& g = aspect.geometry;
        // Multiplying crosswise in 64 bits avoids a rounded division. For PalWide both sides are
        // 6,635,520: 720 × 16 × 576 and 576 × 15 × 768.
        EXPECT_EQ(std::uint64_t(g.visibleWidth) * g.sarNumerator * std::uint64_t(output->height()),
                  std::uint64_t(g.visibleHeight) * g.sarDenominator * std::uint64_t(output->width()));
    }
}

// Normally one side grows and the other is kept: 720 × 16/15 gives a width of 768, while 8:9
// pixels raise the height, 480 × 9/8 = 540. If growing passes the largest side, the other one
// shrinks, as with 16000 × 2, where the height goes from 100 to 50. There is no answer when
// neither way gives a whole number, as for 5×5 at 3:7, or when the visible part leaves the coded
// one: 32 + 700 is more than 720.
INSTANTIATE_TEST_SUITE_P(Geometries, ExactAspect,
    testing::Values(AspectCase {"PalWide", visible(720, 576, 16, 15), QSize(768, 576)},
        AspectCase {"NtscTall", visible(720, 480, 8, 9), QSize(720, 540)},
        AspectCase {"Anamorphic1080", visible(1440, 1080, 4, 3), QSize(1920, 1080)},
        AspectCase {"Square", visible(1920, 1080, 1, 1), QSize(1920, 1080)},
        AspectCase {"NeitherSideWhole", visible(5, 5, 3, 7), std::nullopt},
        AspectCase {"PaddedAndCropped", {1920, 1090, 1248, 704, 16, 8, 1, 1, 0}, QSize(1248, 704)},
        // Widening past the largest side: the other side shrinks instead.
        AspectCase {"TooWideShrinksTheHeight", visible(16000, 100, 2, 1), QSize(16000, 50)},
        AspectCase {"FiftyThousandToOne", visible(100, 100, 50000, 1), std::nullopt},
        AspectCase {"OneToFiftyThousand", visible(100, 100, 1, 50000), std::nullopt},
        AspectCase {"HugeButSquare", visible(40000, 40000, 1, 1), std::nullopt},
        AspectCase {"OverflowingTerms", visible(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 1), std::nullopt},
        AspectCase {"ZeroWidth", visible(0, 576, 1, 1), std::nullopt},
        AspectCase {"ZeroAspectTerm", visible(720, 576, 0, 1), std::nullopt},
        AspectCase {"VisibleBeyondCoded", {720, 576, 700, 576, 32, 0, 1, 1, 0}, std::nullopt},
        AspectCase {"UnknownOrientation", {720, 576, 720, 576, 0, 0, 1, 1, 8}, std::nullopt}),
    [](const testing::TestParamInfo<AspectCase>& info) { return std::string(info.param.name); });

TEST(PixelBufferPoolTests, RefusesSizesPastItsBounds)
{
    EXPECT_FALSE(PixelBufferPool::make(0, 720));
    EXPECT_FALSE(PixelBufferPool::make(1280, -1));
    EXPECT_FALSE(PixelBufferPool::make(PixelBufferPool::maximumSide + 1, 16));
    // 8192 × 8193 × 4 bytes is just over 256 MiB.
    EXPECT_FALSE(PixelBufferPool::make(8192, 8193));
    // Exactly 256 MiB, 8192 × 8192 × 4 bytes, is still accepted: the limit itself belongs to the
    // allowed range.
    EXPECT_TRUE(PixelBufferPool::make(8192, 8192));
    const auto pool = PixelBufferPool::make(1279, 720);
    ASSERT_TRUE(pool);
    // A row of 1279 pixels needs 5116 bytes, which is not a multiple of 64. The row has to be
    // padded to at least 5120, so code walking the picture must step by bytesPerRow(), not by
    // width × 4.
    EXPECT_EQ(pool->bytesPerRow() % 64, 0u);
    EXPECT_GE(pool->bytesPerRow(), 1279u * 4);
}

TEST(PixelBufferPoolTests, HandsOutNoMoreThanItsThresholdAndReusesWhatComesBack)
{
    // This size has a threshold of 3, so the pool runs out after a few buffers.
    const auto pool = PixelBufferPool::make(3840, 2160);
    ASSERT_TRUE(pool);
    std::vector<std::shared_ptr<PixelBuffer>> out;
    for (int index = 0; index < pool->allocationThreshold(); ++index)
        out.push_back(pool->takeBuffer());
    EXPECT_TRUE(std::ranges::all_of(out, [](const auto& buffer) { return buffer != nullptr; }));
    // A pool with all its buffers out answers with an empty pointer; it neither waits nor goes
    // past its threshold.
    EXPECT_FALSE(pool->takeBuffer());
    // Kept as a plain pointer on purpose: another shared_ptr would hold the buffer, and pop_back()
    // could not send it back to the pool.
    const std::uint8_t* returned = out.back()->data();
    out.pop_back();
    const auto again = pool->takeBuffer();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data(), returned);
    // The count covers the buffers in use only: one came back and was handed out again, so it
    // stands at the threshold once more.
    EXPECT_EQ(pool->outstandingBufferCount(), pool->allocationThreshold());
}

// A buffer still held when its pool goes keeps its picture without keeping the pool, and its last
// holder frees it. Under AddressSanitizer a read of freed memory ends the case.
TEST(PixelBufferPoolTests, ABufferMayOutliveItsPool)
{
    auto pool = PixelBufferPool::make(64, 64);
    ASSERT_TRUE(pool);
    // Watches the pool without owning it, so its end can be observed.
    const std::weak_ptr<PixelBufferPool> poolGone = pool;
    auto buffer = pool->takeBuffer();
    ASSERT_TRUE(buffer);
    // Whole rows are covered, padding included.
    const std::size_t bytes = buffer->bytesPerRow() * std::size_t(buffer->height());
    std::memset(buffer->data(), 0x7f, bytes);
    auto lastHolder = buffer;

    pool.reset();
    EXPECT_TRUE(poolGone.expired()) << "a buffer out kept its pool";
    // Drops the first of two holders; the bytes must stay intact for the second.
    buffer.reset();
    const std::uint8_t* data = lastHolder->data();
    EXPECT_TRUE(std::all_of(data, data + bytes, [](std::uint8_t byte) { return byte == 0x7f; }));
    lastHolder.reset();
#ifdef __SANITIZE_ADDRESS__
    // The address is only looked up here, never read through. AddressSanitizer marks freed memory
    // as poisoned, which shows that the buffer was released with its last holder.
    EXPECT_TRUE(__asan_address_is_poisoned(data)) << "the last holder did not free the buffer";
#endif
}

// Takes a buffer and paints it in place: the QImage is only a view of the buffer's memory, and it
// is given the row length because rows may be padded. The pool must have a buffer left, as the
// result of takeBuffer() is used unchecked.
std::shared_ptr<PixelBuffer> filledFrame(const std::shared_ptr<PixelBufferPool>& pool, QRgb colour)
{
    auto buffer = pool->takeBuffer();
    QImage(buffer->data(), buffer->width(), buffer->height(), qsizetype(buffer->bytesPerRow()), QImage::Format_RGB32).fill(colour);
    return buffer;
}

// Reads through a view as well, without copying the frame. The point must lie inside the frame.
QRgb pixelAt(const VideoFrame& frame, int x, int y)
{
    const PixelBuffer& buffer = *frame.buffer;
    return QImage(buffer.data(), buffer.width(), buffer.height(), qsizetype(buffer.bytesPerRow()), QImage::Format_RGB32).pixel(x, y);
}

// Joins a renderer to a layer that counts the frames it gets and keeps the last one. The layer is
// not const, because one test lets go of it to see that the renderer does not keep it alive.
struct DisplayFixture : testing::Test {
    const std::shared_ptr<PixelBufferRenderer> renderer = PixelBufferRenderer::make();
    std::shared_ptr<RecordingLayer> layer = std::make_shared<RecordingLayer>();

    DisplayFixture() { renderer->setDisplayLayer(layer); }

    bool delivered(int count)
    {
        // Passes at the given count or above it, so a test that allows exactly one frame has to
        // check the count again afterwards.
        return waitUntil([&] { return layer->frames >= count; });
    }
};

TEST_F(DisplayFixture, WithoutARenderSizeFramesPassUnchanged)
{
    const auto pool = PixelBufferPool::make(320, 240);
    // No size, a zero side and negative sides all mean the same: frames are not fitted.
    for (const std::optional<QSize> size : {std::optional<QSize>(), std::optional<QSize>(QSize(0, 720)), std::optional<QSize>(QSize(-1, -1))}) {
        renderer->setRenderSize(size);
        const auto frame = filledFrame(pool, qRgb(10, 20, 30));
        renderer->display(frame);
        ASSERT_TRUE(delivered(1));
        // Compares pointers, not pixels: the layer must get the very buffer that was shown, not a
        // copy.
        EXPECT_EQ(layer->last.buffer, frame);
        // Starts the count afresh; otherwise the next round's wait would be satisfied by this
        // round's frame.
        layer->frames = 0;
    }
}

TEST_F(DisplayFixture, AFrameOfTheRenderSizeIsNotRenderedAgain)
{
    renderer->setRenderSize(QSize(320, 240));
    // The pool is a temporary that ends with this statement. The frame stays usable because a
    // buffer may outlive its pool.
    const auto frame = filledFrame(PixelBufferPool::make(320, 240), qRgb(10, 20, 30));
    renderer->display(frame);
    ASSERT_TRUE(delivered(1));
    EXPECT_EQ(layer->last.buffer, frame);
}

// 640×480 on 1280×720 is scaled by 1.5 to 960×720 and centred between 160-pixel black bars.
TEST_F(DisplayFixture, AFrameIsFittedWholeAndCentredOnBlack)
{
    renderer->setRenderSize(QSize(1280, 720));
    renderer->display(filledFrame(PixelBufferPool::make(640, 480), qRgb(200, 100, 50)));
    ASSERT_TRUE(delivered(1));
    const VideoFrame& frame = layer->last;
    ASSERT_EQ(QSize(frame.width(), frame.height()), QSize(1280, 720));
    // The picture covers columns 160 to 1119. The points nearest its edges keep a pixel or more
    // away from them, so blending at the border cannot decide the result.
    for (const int x : {0, 80, 158, 1121, 1200, 1279})
        EXPECT_EQ(pixelAt(frame, x, 360), qRgb(0, 0, 0)) << "bar at " << x;
    for (const int x : {162, 640, 1117})
        EXPECT_EQ(pixelAt(frame, x, 360), qRgb(200, 100, 50)) << "picture at " << x;
    // The height fits exactly, 480 × 1.5 = 720, so the first and last rows show picture and not
    // black.
    EXPECT_EQ(pixelAt(frame, 640, 0), qRgb(200, 100, 50));
    EXPECT_EQ(pixelAt(frame, 640, 719), qRgb(200, 100, 50));
}

TEST_F(DisplayFixture, ARenderSizeChangeRaisesTheGenerationOnceAndDropsTheFrameOnItsWay)
{
    renderer->setRenderSize(QSize(640, 360));
    const std::uint64_t generation = renderer->renderGeneration();
    // Setting the size already in force is not a change and must not raise the generation.
    renderer->setRenderSize(QSize(640, 360));
    EXPECT_EQ(renderer->renderGeneration(), generation);

    // This frame belongs to the old size and is still on its way when the size changes below.
    renderer->display(filledFrame(PixelBufferPool::make(320, 240), qRgb(1, 2, 3)));
    renderer->setRenderSize(QSize(1280, 720));
    EXPECT_EQ(renderer->renderGeneration(), generation + 1);
    const auto fresh = filledFrame(PixelBufferPool::make(320, 240), qRgb(4, 5, 6));
    renderer->display(fresh);
    ASSERT_TRUE(delivered(1));
    // Gives a late delivery of the outdated frame its chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(layer->frames, 1);
    EXPECT_EQ(layer->last.generation, generation + 1);
    EXPECT_EQ(QSize(layer->last.width(), layer->last.height()), QSize(1280, 720));
}

TEST_F(DisplayFixture, OnlyTheNewestOfFramesShownBeforeTheHandOverArrives)
{
    const auto pool = PixelBufferPool::make(64, 64);
    const auto first = filledFrame(pool, qRgb(1, 1, 1));
    const auto second = filledFrame(pool, qRgb(2, 2, 2));
    renderer->display(first);
    renderer->display(second);
    ASSERT_TRUE(delivered(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(layer->frames, 1);
    EXPECT_EQ(layer->last.buffer, second);
    const auto counts = renderer->enqueueCounts();
    // The second frame takes the place of the first, which is still waiting, and uses the
    // hand-over already scheduled for it: two frames shown, one replaced, one drain, one
    // delivered.
    EXPECT_EQ(counts.replacedFrames, 1u);
    EXPECT_EQ(counts.scheduledDrains, 1u);
    EXPECT_EQ(counts.drainedFrames, 1u);
}

TEST_F(DisplayFixture, NothingReachesALayerThatIsGone)
{
    const auto pool = PixelBufferPool::make(64, 64);
    renderer->display(filledFrame(pool, qRgb(1, 1, 1)));
    std::weak_ptr<RecordingLayer> watch = layer;
    // Lets the layer go while the first frame still waits, before the event loop has run its
    // hand-over.
    layer.reset();
    QCoreApplication::processEvents();
    renderer->display(filledFrame(pool, qRgb(2, 2, 2)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.expired());
    // Only the first frame, shown while the layer lived, scheduled a drain; the second found no
    // layer and scheduled none.
    EXPECT_EQ(renderer->enqueueCounts().scheduledDrains, 1u);
    // Every buffer is back in its pool: nothing is left waiting for a layer that is gone.
    EXPECT_EQ(pool->outstandingBufferCount(), 0);
}

TEST(PixelBufferRendererTests, ADecodeOutputsCleanUpDropsItsPoolAndRaisesTheGeneration)
{
    const auto renderer = PixelBufferRenderer::make();
    renderer->setDecodePool(PixelBufferPool::make(64, 64));
    renderer->setRenderSize(QSize(32, 32));
    // Read after the render size is set, since that raises the generation too and would spoil the
    // comparison below.
    const std::uint64_t generation = renderer->renderGeneration();
    renderer->resetDecodeOutput();
    EXPECT_FALSE(renderer->decodePool());
    EXPECT_EQ(renderer->renderGeneration(), generation + 1);
    // The clean-up concerns the decoding side only, so the size asked for by the display stays in
    // force.
    EXPECT_EQ(renderer->renderSize(), QSize(32, 32));
}

} // namespace
