/*
 * Feeds pinches, wheel turns, keys and drags to a PhotoZoom and checks the scale and offset after
 * each. Steps of a table act on one object in order, so each expected value builds on the ones
 * before. A pinch factor multiplies the scale at which the pinch began, and a drag is the whole
 * distance since it began; endPinch() and endDrag() make the result the start of the next gesture.
 * The scale stays within 1 to 5 and the offset within what hangs over the view.
 */
#include "ZIVOPlayer/Photos/PhotoZoom.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using zivo::PhotoZoom;

// A 1000 x 600 view showing a 800 x 600 picture fitted into it.
void fitted(PhotoZoom& zoom)
{
    // At scale 1 the picture fills the height and leaves 100 free on either side. Sideways panning
    // therefore opens only beyond scale 1.25, where 800 x 1.25 = 1000, and vertical panning from
    // just above 1.
    zoom.setViewSize({1000, 600});
    zoom.setPictureSize({800, 600});
}

// One gesture and the state expected once it and all the steps before it have run.
struct Step {
    std::string what;
    std::function<void(PhotoZoom&)> act;
    double scale;
    QPointF offset;
};

void run(const std::vector<Step>& steps)
{
    PhotoZoom zoom;
    fitted(zoom);
    for (const Step& step : steps) {
        step.act(zoom);
        // The tolerance absorbs rounding in the powers and roots. A scale or offset that became
        // not-a-number fails here as well, since no comparison with it holds.
        EXPECT_NEAR(zoom.scale(), step.scale, 1e-9) << step.what;
        EXPECT_NEAR(zoom.offset().x(), step.offset.x(), 1e-9) << step.what;
        EXPECT_NEAR(zoom.offset().y(), step.offset.y(), 1e-9) << step.what;
    }
}

TEST(PhotoZoom, PinchesZoomBetweenOneAndFiveAndTheNextPinchGoesOnFromThere)
{
    run({
        {"a pinch that has not moved 0.01 yet", [](PhotoZoom& z) { z.pinch(1.009); }, 1, {}},
        {"then it zooms from its start", [](PhotoZoom& z) { z.pinch(2); }, 2, {}},
        {"back under the threshold it still follows", [](PhotoZoom& z) { z.pinch(1.005); }, 1.005, {}},
        {"far beyond five", [](PhotoZoom& z) { z.pinch(40); }, 5, {}},
        {"ended at five", [](PhotoZoom& z) { z.endPinch(); }, 5, {}},
        {"a second pinch halves from five", [](PhotoZoom& z) { z.pinch(0.5); }, 2.5, {}},
        {"below one", [](PhotoZoom& z) { z.pinch(0.01); }, 1, {}},
        {"ended at one", [](PhotoZoom& z) { z.endPinch(); }, 1, {}},
        {"a pinch that is not a number", [](PhotoZoom& z) { z.pinch(std::nan("")); }, 1, {}},
        {"an endless pinch", [](PhotoZoom& z) { z.pinch(std::numeric_limits<double>::infinity()); }, 1, {}},
    });
}

// A key step or a notch of 120 is a factor of 1.25, and part of a notch is the matching power: -60
// divides by the square root of 1.25. Forty notches would multiply by thousands and stop at 5.
TEST(PhotoZoom, KeysAndTheWheelZoomInStepsThatAPinchGoesOnFrom)
{
    run({
        {"zoom in", [](PhotoZoom& z) { z.zoomIn(); }, 1.25, {}},
        {"one notch up", [](PhotoZoom& z) { z.wheel(120); }, 1.5625, {}},
        {"half a notch down", [](PhotoZoom& z) { z.wheel(-60); }, 1.5625 / std::sqrt(1.25), {}},
        {"zoom out", [](PhotoZoom& z) { z.zoomOut(); }, 1.25 / std::sqrt(1.25), {}},
        {"zoom out below one", [](PhotoZoom& z) { z.zoomOut(); z.zoomOut(); }, 1, {}},
        {"far up the wheel", [](PhotoZoom& z) { z.wheel(120 * 40); }, 5, {}},
        {"zoom in at five", [](PhotoZoom& z) { z.zoomIn(); }, 5, {}},
        {"a pinch from there", [](PhotoZoom& z) { z.pinch(0.5); }, 2.5, {}},
        {"a wheel that is not a number", [](PhotoZoom& z) { z.wheel(std::nan("")); }, 2.5, {}},
    });
}

// Limits apply to the shown offset, not to the start of the drag: after -5000 the same drag at -5
// gives -150 - 5 = -155. A coordinate that is not a number centres its own axis and leaves the
// other alone. At 1.6 the picture is 1280 x 960, which leaves 140 and 180 to spare and pulls in
// -300, 300.
TEST(PhotoZoom, DragsPanOnlyAZoomedPictureAndNeverPastItsEdges)
{
    // At zoom 2 the picture is 1600 x 1200 in the 1000 x 600 view: 300 and 300 to spare each way.
    run({
        {"a drag at zoom 1", [](PhotoZoom& z) { z.drag({50, 40}); }, 1, {}},
        {"its end", [](PhotoZoom& z) { z.endDrag(); }, 1, {}},
        {"zoom 2", [](PhotoZoom& z) { z.pinch(2); z.endPinch(); }, 2, {}},
        {"a drag", [](PhotoZoom& z) { z.drag({-120, 80}); }, 2, {-120, 80}},
        {"further", [](PhotoZoom& z) { z.drag({-150, 100}); }, 2, {-150, 100}},
        {"its end", [](PhotoZoom& z) { z.endDrag(); }, 2, {-150, 100}},
        {"the next goes on from there", [](PhotoZoom& z) { z.drag({10, -10}); }, 2, {-140, 90}},
        {"past the edges", [](PhotoZoom& z) { z.drag({-5000, 5000}); }, 2, {-300, 300}},
        {"back inside", [](PhotoZoom& z) { z.drag({-5, 5}); }, 2, {-155, 105}},
        {"a drag that is not a number", [](PhotoZoom& z) { z.drag({std::nan(""), 5}); }, 2, {0, 105}},
        {"its end", [](PhotoZoom& z) { z.drag({-400, 400}); z.endDrag(); }, 2, {-300, 300}},
        {"zooming out pulls the picture in", [](PhotoZoom& z) { z.zoomOut(); }, 1.6, {-140, 180}},
        {"and at zoom 1 it is centred", [](PhotoZoom& z) { z.pinch(0.1); z.endPinch(); }, 1, {}},
        {"the next drag starts from there", [](PhotoZoom& z) { z.zoomIn(); z.zoomIn(); z.drag({1, 1}); }, 1.5625, {1, 1}},
    });
}

// Three notches give 1.25 cubed, 1.953125. Had the reset kept the old starting points, the pinch
// would give 2.93 and the drag would end at -80, -80.
TEST(PhotoZoom, AResetFitsThePictureAgain)
{
    run({
        {"zoomed and panned", [](PhotoZoom& z) { z.wheel(120 * 3); z.drag({-100, -100}); z.endDrag(); },
         1.953125, {-100, -100}},
        {"reset", [](PhotoZoom& z) { z.reset(); }, 1, {}},
        {"a pinch starts from 1", [](PhotoZoom& z) { z.pinch(1.5); }, 1.5, {}},
        {"a drag starts from the centre", [](PhotoZoom& z) { z.drag({20, 20}); }, 1.5, {20, 20}},
    });
}

TEST(PhotoZoom, ASmallerViewNarrowsThePanAndEveryChangeIsAnnounced)
{
    PhotoZoom zoom;
    fitted(zoom);
    // Made after the sizes are set, so their signals are not counted.
    QSignalSpy changes(&zoom, &PhotoZoom::changed);
    zoom.pinch(2);
    zoom.endPinch();
    zoom.drag({300, 300});
    EXPECT_EQ(zoom.offset(), QPointF(300, 300));
    EXPECT_EQ(zoom.panLimit(), QPointF(300, 300));
    const int before = static_cast<int>(changes.count());

    // The picture's own size stays 800 x 600, so at scale 2 less of it hangs over the larger view:
    // (1600 - 1400) / 2 and (1200 - 1000) / 2 are both 100. The offset is pulled in along with the
    // limit under a single signal.
    zoom.setViewSize({1400, 1000});
    EXPECT_EQ(zoom.panLimit(), QPointF(100, 100));
    EXPECT_EQ(zoom.offset(), QPointF(100, 100));
    EXPECT_EQ(changes.count(), before + 1);

    // It takes four steps to arrive: 1.6, 1.28, 1.024, and then 0.82, which is held at 1.
    for (int step = 0; step < 4; ++step)
        zoom.zoomOut();
    EXPECT_EQ(zoom.scale(), 1);
    EXPECT_EQ(zoom.offset(), QPointF());
    const int settled = static_cast<int>(changes.count());
    zoom.zoomOut();
    zoom.drag({40, 40});
    zoom.reset();
    EXPECT_EQ(changes.count(), settled) << "nothing changed";
}

} // namespace
