// A video surface in a window of the default scene graph, which draws with OpenGL on an X server: the
// frames reach the screen through the surface's one texture, updated in place.
#include "Kordo/Video/PixelBufferPool.h"
#include "Kordo/Video/VideoSurface.h"
#include "tests/support/VirtualXServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <memory>

#include <unistd.h>

using namespace kordo;

namespace {

// A frame of one colour.
std::shared_ptr<PixelBuffer> frameOf(int width, int height, QRgb colour)
{
    const auto pool = PixelBufferPool::make(width, height);
    std::shared_ptr<PixelBuffer> frame = pool->takeBuffer();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame->data() + std::size_t(y) * frame->bytesPerRow());
        std::fill(row, row + width, colour);
    }
    return frame;
}

TEST(SurfaceOnOpenGL, EachFrameShowsInPlaceOfTheLastAlsoWhenItsSizeChanges)
{
    QQuickWindow window;
    window.resize(200, 100);
    VideoSurface surface(window.contentItem());
    surface.setSize(QSizeF(200, 100));
    window.show();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return window.isExposed(); }));
    if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
        GTEST_SKIP() << "the scene graph does not draw with OpenGL here";

    const auto shows = [&](const QSize& frameSize, QRgb colour) {
        surface.drawable()->renderer()->display(frameOf(frameSize.width(), frameSize.height(), colour));
        return zivo::test::waitUntil([&] { return surface.frameSize() == frameSize && window.grabWindow().pixel(100, 50) == colour; });
    };
    EXPECT_TRUE(shows({64, 32}, qRgb(255, 0, 0)));
    // The same size: the texture is written over.
    EXPECT_TRUE(shows({64, 32}, qRgb(0, 255, 0)));
    // A square one between black bars: a texture of the new size.
    EXPECT_TRUE(shows({40, 40}, qRgb(0, 0, 255)));
    const QImage shown = window.grabWindow();
    EXPECT_EQ(shown.pixel(10, 50), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(190, 50), qRgb(0, 0, 0));
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const int status = zivo::test::runCasesOnVirtualXServer(argc, argv, "640x480x24");
    // The software OpenGL driver keeps blocks it made and is unloaded before the exit's leak check, so
    // no suppression can name it: the leak check is left to the offscreen tests of the same surface.
    _exit(status);
}
