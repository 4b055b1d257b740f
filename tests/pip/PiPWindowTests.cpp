// The picture-in-picture window on its own: its flags, what its controls report, and its size.
#include "platform/pip/PiPWindow.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using zivo::pip::PiPWindow;

namespace {

class PiPWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void click(PiPWindow::Control control)
    {
        const QRect rect = window.controlRect(control);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(&window, Qt::LeftButton, {}, rect.center());
    }

    PiPWindow window;
};

TEST_F(PiPWindowTest, IsAFramelessTopLevelWindowThatAsksToStayOnTop)
{
    EXPECT_TRUE(window.flags().testFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    // A tool window would hide with the application's other windows.
    EXPECT_NE(window.flags() & Qt::WindowType_Mask, Qt::Tool);
}

TEST_F(PiPWindowTest, EachControlReportsItsRequest)
{
    QSignalSpy play(&window, &PiPWindow::playRequested);
    QSignalSpy skip(&window, &PiPWindow::skipRequested);
    QSignalSpy close(&window, &PiPWindow::closeRequested);
    QSignalSpy restore(&window, &PiPWindow::restoreRequested);

    click(PiPWindow::Control::playPause);
    window.setPlaying(true);
    // Controls show while paused or under the pointer; here the pointer is in.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&window, &enter);
    click(PiPWindow::Control::playPause);
    click(PiPWindow::Control::skipBack);
    click(PiPWindow::Control::skipForward);
    click(PiPWindow::Control::restore);
    click(PiPWindow::Control::close);

    ASSERT_EQ(play.size(), 2);
    EXPECT_TRUE(play[0][0].toBool());
    EXPECT_FALSE(play[1][0].toBool());
    ASSERT_EQ(skip.size(), 2);
    EXPECT_EQ(skip[0][0].toDouble(), -PiPWindow::skipSeconds);
    EXPECT_EQ(skip[1][0].toDouble(), PiPWindow::skipSeconds);
    EXPECT_EQ(restore.size(), 1);
    EXPECT_EQ(close.size(), 1);
    // The window reports; its owner closes it.
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PiPWindowTest, SkipButtonsHideWhilePlaybackMustStayLinear)
{
    window.setSkipButtonsVisible(false);
    EXPECT_TRUE(window.controlRect(PiPWindow::Control::skipBack).isEmpty());
    EXPECT_TRUE(window.controlRect(PiPWindow::Control::skipForward).isEmpty());
    QSignalSpy skip(&window, &PiPWindow::skipRequested);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(window.width() / 2 + 56, window.height() / 2));
    EXPECT_EQ(skip.size(), 0);
}

TEST_F(PiPWindowTest, TheWindowManagersCloseIsReportedAndLeavesTheWindowToItsOwner)
{
    QSignalSpy close(&window, &PiPWindow::closeRequested);
    QCloseEvent event;
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_EQ(close.size(), 1);
}

TEST_F(PiPWindowTest, ItsHeightFollowsThePicturesAspectAndResizesAreReported)
{
    QSignalSpy sizes(&window, &PiPWindow::renderSizeChanged);
    window.setPictureAspect(QSize(4, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.height() == window.width() * 3 / 4; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sizes.isEmpty(); }));
    EXPECT_EQ(sizes.last()[0].toSize(), window.renderSize());
    // A size without area changes nothing.
    window.setPictureAspect(QSize(0, 9));
    EXPECT_EQ(window.height(), window.width() * 3 / 4);
}

TEST(PiPWindowPlacement, AWindowIsKeptInsideTheAvailableArea)
{
    // A screen of 1920x1080 whose bottom 40 pixels hold a panel.
    const QRect area(0, 0, 1920, 1040);
    const struct {
        QRect frame;
        QRect kept;
    } cases[] = {
        {{1000, 500, 480, 360}, {1000, 500, 480, 360}},   // inside: left alone
        {{1415, 785, 480, 384}, {1415, 656, 480, 384}},   // below the bottom: lifted
        {{1800, -50, 480, 270}, {1440, 0, 480, 270}},     // past the right and the top
        {{-30, 900, 480, 270}, {0, 770, 480, 270}},       // past the left and the bottom
        {{100, 100, 480, 2160}, {100, 0, 231, 1040}},     // taller than the area: shrunk at its shape
        {{100, 100, 4000, 300}, {0, 100, 1920, 144}},     // wider than the area
        {{1440, 770, 480, 270}, {1440, 770, 480, 270}},   // in the corner, touching both edges: unmoved
    };
    for (const auto& [frame, kept] : cases)
        EXPECT_EQ(PiPWindow::keptInside(frame, area), kept) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Another screen's area, beside the first.
    EXPECT_EQ(PiPWindow::keptInside({1900, 10, 480, 270}, {1920, 0, 1280, 1024}), QRect(1920, 10, 480, 270));
    EXPECT_EQ(PiPWindow::keptInside({5, 5, 480, 270}, {}), QRect(5, 5, 480, 270)) << "no area known";
}

// What the program asks the window manager for: the picture's shape at the window's width, the bottom
// edge where it was, never a side under the window's smallest nor a part outside the screen's area.
TEST(PiPWindowPlacement, TheWindowTakesThePicturesShapeWithinItsSmallestSizeAndTheArea)
{
    const QRect area(0, 0, 1600, 1000);
    const QSize smallest(192, 108);
    const struct {
        const char* name;
        QRect frame;
        std::optional<QSize> aspect;
        QRect placed;
    } cases[] = {
        {"16:9 to 4:3 in the corner", {1096, 706, 480, 270}, QSize(768, 576), {1096, 616, 480, 360}},
        {"the same shape: unmoved", {1096, 616, 480, 360}, QSize(4, 3), {1096, 616, 480, 360}},
        {"no shape known: unmoved", {1096, 616, 480, 360}, std::nullopt, {1096, 616, 480, 360}},
        {"a shape without area: unmoved", {1096, 616, 480, 360}, QSize(0, 9), {1096, 616, 480, 360}},
        {"50000:2 grows to the smallest height", {1096, 706, 480, 270}, QSize(50000, 2), {1096, 868, 480, 108}},
        {"1:100 shrinks into the area and grows to the smallest width", {1096, 706, 480, 270}, QSize(1, 100), {1096, 0, 192, 1000}},
        {"taller near the top: kept inside", {200, 40, 480, 270}, QSize(4, 3), {200, 0, 480, 360}},
        {"past the bottom right: lifted in", {1300, 900, 480, 270}, QSize(4, 3), {1120, 640, 480, 360}},
        {"smaller than the smallest", {100, 100, 100, 50}, std::nullopt, {100, 42, 192, 108}},
    };
    for (const auto& [name, frame, aspect, placed] : cases) {
        SCOPED_TRACE(name);
        const QRect asked = PiPWindow::placed(frame, aspect, area, smallest);
        EXPECT_EQ(asked, placed);
        EXPECT_TRUE(area.contains(asked));
        EXPECT_GE(asked.width(), smallest.width());
        EXPECT_GE(asked.height(), smallest.height());
    }
    EXPECT_EQ(PiPWindow::placed({0, 0, 480, 270}, std::nullopt, {0, 0, 150, 100}, smallest), QRect(0, 0, 150, 100))
        << "an area under the smallest size bounds it";
    EXPECT_EQ(PiPWindow::placed({5, 5, 480, 270}, QSize(4, 3), {}, smallest), QRect(5, -85, 480, 360)) << "no area known";
}

} // namespace
