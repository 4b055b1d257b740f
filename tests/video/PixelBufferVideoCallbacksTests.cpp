// The memory video callbacks called as the engine calls them, without the engine: setups, pictures
// between lock and display, clean-ups, and the engine side's references of both contexts.
#include "Kordo/Video/PixelBufferRendererCallbackContext.h"
#include "Kordo/Video/PixelBufferVideoCallbacks.h"
#include "tests/support/TestSupport.h"
#include "tests/video/RecordingLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace kordo;
using kordo::test::RecordingLayer;
using zivo::test::waitUntil;

namespace {

// Coded and visible size are the same here, with no offset and orientation 0, so a test varies
// just the size and the sample aspect.
libvlc_video_source_geometry_t geometry(unsigned width, unsigned height, unsigned sarNum, unsigned sarDen)
{
    return {width, height, width, height, 0, 0, sarNum, sarDen, 0};
}

// One output set up through the extended callback on a handle context with a display renderer.
struct OutputFixture : testing::Test {
    std::shared_ptr<PixelBufferRendererCallbackContext> handle = PixelBufferRendererCallbackContext::make();
    std::shared_ptr<PixelBufferRenderer> display = PixelBufferRenderer::make();
    std::shared_ptr<RecordingLayer> layer = std::make_shared<RecordingLayer>();
    // Declared after handle because members are initialised in that order. A successful setup
    // swaps this pointer for the output's own context, and that is what lock, display and clean-up
    // must then be given.
    void* opaque = handle->opaque();
    std::array<char, 5> chroma{'I', '4', '2', '0', '\0'};
    unsigned width = 0;
    unsigned height = 0;
    std::array<unsigned, 5> pitches{};
    std::array<unsigned, 5> lines{};

    OutputFixture()
    {
        display->setDisplayLayer(layer);
        handle->setDrawableRenderer(display);
    }

    // The context keeps a reference for the engine side that dropping the shared pointer does not
    // end. Without this call it would outlive the test.
    ~OutputFixture() override { handle->nativePlayerHandleDidRelease(); }

    unsigned setUp(const libvlc_video_source_geometry_t& source)
    {
        // Width and height go in as the visible size and come back as the size of the pictures, so
        // 720 can return as 768.
        width = source.visible_width;
        height = source.visible_height;
        return pixelBufferVideoFormatSetupEx(&opaque, chroma.data(), &source, &width, &height, pitches.data(), lines.data());
    }
};

TEST_F(OutputFixture, APalSourceIsSetUpAsSquarePixelsInAPoolOfItsOwn)
{
    const auto pal = geometry(720, 576, 16, 15);
    ASSERT_EQ(setUp(pal), 1u);
    // 720 samples at 16:15 are 720 × 16 / 15 = 768 square pixels; the height stays as it is.
    EXPECT_EQ(width, 768u);
    EXPECT_EQ(height, 576u);
    EXPECT_EQ(std::string(chroma.data()), "BGRA");
    // BGRA takes four bytes a pixel, so a row needs at least 3072 bytes; the pool may pad it
    // further.
    EXPECT_GE(pitches[0], 768u * 4);
    EXPECT_EQ(lines[0], 576u);
    auto* output = PixelBufferRendererVoutCallbackContext::fromOpaque(opaque);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->sourceGeometry(), PixelBufferSourceGeometry::from(pal));
    // The engine writes rows at the pitch it was told, so that pitch has to be the stride of the
    // pool's buffers, or the rows would land skewed.
    EXPECT_EQ(output->decodeRenderer()->decodePool()->bytesPerRow(), pitches[0]);
    EXPECT_EQ(handle->counts().openVoutCount, 1);
    pixelBufferVideoCleanup(opaque);
    EXPECT_EQ(handle->counts().openVoutCount, 0);
}

// The name doubles as the suffix of the generated test's name, so it has to stay alphanumeric and
// unique.
struct RefusedSetupCase {
    const char* name;
    libvlc_video_source_geometry_t geometry;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RefusedSetupCase& refused, std::ostream* out)
{
    *out << refused.name;
}

class RefusedSetups : public testing::TestWithParam<RefusedSetupCase> { };

TEST_P(RefusedSetups, LeaveTheUserDataAsItWas)
{
    auto handle = PixelBufferRendererCallbackContext::make();
    void* opaque = handle->opaque();
    char chroma[5] = "I420";
    unsigned width = 16, height = 16, pitches[5]{}, lines[5]{};
    const libvlc_video_source_geometry_t source = GetParam().geometry;
    EXPECT_EQ(pixelBufferVideoFormatSetupEx(&opaque, chroma, &source, &width, &height, pitches, lines), 0u);
    EXPECT_EQ(opaque, handle->opaque());
    EXPECT_EQ(std::string(chroma), "I420");
    EXPECT_EQ(handle->counts().openVoutCount, 0);
    handle->nativePlayerHandleDidRelease();
}

// In the first case the offset pushes the picture out: 32 + 700 = 732, past the 720 coded columns.
// Orientations run from 0 to 7, so 8 is the first unknown one. At 50000:1 the square-pixel width
// would be 720 × 50000 = 36,000,000.
INSTANTIATE_TEST_SUITE_P(Geometries, RefusedSetups,
    testing::Values(RefusedSetupCase {"VisibleBeyondCoded", {720, 576, 700, 576, 32, 0, 1, 1, 0}},
        RefusedSetupCase {"UnknownOrientation", {720, 576, 720, 576, 0, 0, 1, 1, 8}},
        RefusedSetupCase {"ZeroAspectTerm", {720, 576, 720, 576, 0, 0, 16, 0, 0}},
        RefusedSetupCase {"ZeroSize", {0, 0, 0, 0, 0, 0, 1, 1, 0}},
        RefusedSetupCase {"FiftyThousandToOne", geometry(720, 576, 50000, 1)},
        RefusedSetupCase {"PastTheFrameBounds", geometry(16384, 16384, 1, 1)}),
    [](const testing::TestParamInfo<RefusedSetupCase>& info) { return std::string(info.param.name); });

TEST_F(OutputFixture, SetupOnAnOutputsContextOrOnNothingIsRefused)
{
    ASSERT_EQ(setUp(geometry(64, 48, 1, 1)), 1u);
    void* outputOpaque = opaque;
    // The user data now points to an output's context, not the handle's, and a setup has to tell
    // the two apart.
    EXPECT_EQ(setUp(geometry(64, 48, 1, 1)), 0u);
    EXPECT_EQ(opaque, outputOpaque);
    void* nothing = nullptr;
    const auto source = geometry(64, 48, 1, 1);
    EXPECT_EQ(pixelBufferVideoFormatSetupEx(&nothing, chroma.data(), &source, &width, &height, pitches.data(), lines.data()), 0u);
    EXPECT_EQ(pixelBufferVideoFormatSetupEx(&opaque, chroma.data(), nullptr, &width, &height, pitches.data(), lines.data()), 0u);
    pixelBufferVideoCleanup(outputOpaque);
}

TEST_F(OutputFixture, OfTwoLocksWithoutADisplayOnlyTheSecondPictureCanBeShown)
{
    ASSERT_EQ(setUp(geometry(64, 48, 1, 1)), 1u);
    void* planes[5]{};
    void* first = pixelBufferVideoLock(opaque, planes);
    ASSERT_NE(first, nullptr);
    // The picture's identifier is the address of its first plane, the memory the engine decodes
    // into.
    EXPECT_EQ(planes[0], first);
    // Locking again with nothing displayed gives up the first picture, so its pointer is stale
    // from here on.
    void* second = pixelBufferVideoLock(opaque, planes);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);

    pixelBufferVideoDisplay(opaque, first);
    // The address of the array itself is a pointer that no lock returned.
    pixelBufferVideoDisplay(opaque, &planes);
    // Frames reach the layer through the event loop. Running it gives a wrongly accepted picture
    // the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(layer->frames, 0);
    pixelBufferVideoDisplay(opaque, second);
    ASSERT_TRUE(waitUntil([&] { return layer->frames == 1; }));
    // The same address at both ends shows that the picture reaches the layer without being copied.
    EXPECT_EQ(layer->last.buffer->data(), second);
    EXPECT_EQ(QSize(layer->last.width(), layer->last.height()), QSize(64, 48));
    pixelBufferVideoCleanup(opaque);
}

TEST_F(OutputFixture, AfterTheCleanUpNoPictureIsLockedOrShownAndTheCountStaysAtZero)
{
    ASSERT_EQ(setUp(geometry(64, 48, 1, 1)), 1u);
    void* planes[5]{};
    // Left locked and never displayed, so the clean-up meets a picture still pending.
    void* picture = pixelBufferVideoLock(opaque, planes);
    ASSERT_NE(picture, nullptr);
    // The output's context lives on here only through the test's own reference.
    const std::weak_ptr<PixelBufferRenderer> decode = PixelBufferRendererVoutCallbackContext::fromOpaque(opaque)->decodeRenderer();

    pixelBufferVideoCleanup(opaque);
    // A weak pointer does not prolong the renderer's life, so its expiry shows that neither the
    // context nor the pending picture still holds it.
    EXPECT_TRUE(decode.expired());
    EXPECT_EQ(handle->counts().openVoutCount, 0);
    // One clean-up too many must leave the count at 0, not take it to -1.
    handle->voutDidClean();
    EXPECT_EQ(handle->counts().openVoutCount, 0);
}

// The engine side's reference of the handle context goes when the handle is released, unless a
// display callback is delivering: then that callback's end gives it up.
TEST(PixelBufferRendererCallbackContextTests, TheEngineReferenceOutlastsADeliveringCallback)
{
    auto handle = PixelBufferRendererCallbackContext::make();
    const std::weak_ptr<PixelBufferRendererCallbackContext> watch = handle;
    handle->setDrawableRenderer(PixelBufferRenderer::make());
    // Marks a delivery as running until the matching endCallback, and hands out the renderers to
    // deliver to.
    const auto renderers = handle->beginCallback();
    ASSERT_TRUE(renderers);
    EXPECT_EQ(renderers->size(), 1u);
    handle->nativePlayerHandleDidRelease();
    EXPECT_TRUE(handle->counts().nativePlayerHandleReleased);
    EXPECT_FALSE(handle->counts().opaqueRetainReleased);

    // Taken before the reset, since afterwards the engine side's reference alone keeps the object
    // alive.
    PixelBufferRendererCallbackContext* raw = handle.get();
    handle.reset();
    EXPECT_FALSE(watch.expired());
    // This drops the last reference, so the object is destroyed within its own call and raw must
    // not be used again.
    raw->endCallback();
    EXPECT_TRUE(watch.expired());
}

TEST(PixelBufferRendererCallbackContextTests, AReleasedHandleOpensNoOutputAndDeliversNothing)
{
    auto handle = PixelBufferRendererCallbackContext::make();
    handle->setDrawableRenderer(PixelBufferRenderer::make());
    handle->addSubscriber(PixelBufferRenderer::make());
    handle->nativePlayerHandleDidRelease();
    const auto counts = handle->counts();
    // With no callback running, the release gives up the engine side's reference at once; the
    // test's own pointer keeps the object valid for the calls below.
    EXPECT_TRUE(counts.opaqueRetainReleased);
    EXPECT_EQ(counts.activeCallbacks, 0);
    EXPECT_FALSE(handle->beginCallback());
    EXPECT_FALSE(handle->makeVoutContext(PixelBufferRenderer::make(), PixelBufferSourceGeometry::from(geometry(8, 8, 1, 1))));
    // A repeated release must not give up that reference a second time.
    handle->nativePlayerHandleDidRelease();
}

TEST(PixelBufferRendererCallbackContextTests, PicturesGoToTheDrawableAndEverySubscriberOnce)
{
    auto handle = PixelBufferRendererCallbackContext::make();
    const auto drawable = PixelBufferRenderer::make();
    const auto subscriber = PixelBufferRenderer::make();
    handle->setDrawableRenderer(drawable);
    handle->addSubscriber(subscriber);
    handle->addSubscriber(subscriber);
    auto renderers = handle->beginCallback();
    ASSERT_TRUE(renderers);
    // The drawable comes first, and the subscriber added twice is listed once, so it would not get
    // the same picture twice.
    EXPECT_EQ(*renderers, (std::vector<std::shared_ptr<PixelBufferRenderer>>{drawable, subscriber}));
    handle->endCallback();

    handle->removeSubscriber(subscriber.get());
    handle->setDrawableRenderer(nullptr);
    renderers = handle->beginCallback();
    ASSERT_TRUE(renderers);
    // With nobody to show to, the list is empty but present, unlike the missing one of a released
    // handle, so the callback still has to be ended.
    EXPECT_TRUE(renderers->empty());
    handle->endCallback();
    handle->nativePlayerHandleDidRelease();
}

} // namespace
