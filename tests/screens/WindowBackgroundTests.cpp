/*
 * Opens the app's main, video and photos windows and samples pixels of what they render: the main
 * window must darken from top to bottom, the other two must be black at their centre.
 */
#include "ZIVOPlayer/Style/Theme.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/ScreenTest.h"

#include <QQuickWindow>

#include "tests/support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace {

class WindowBackgrounds : public zivo::test::ScreenTest {};

TEST_F(WindowBackgrounds, MainRunsFromDarkGreyToBlackAndTheOthersAreBlack)
{
    // Declared before the app, so the folders are there when it starts and outlive it.
    const zivo::test::UserFolders folders;
    zivo::ZIVOPlayerApp app;
    app.windows().launch();
    app.windows().openWindow(u"video"_s);
    app.windows().openWindow(u"photos"_s);

    auto* main = qobject_cast<QQuickWindow*>(app.windows().window(u"main"_s));
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return main->isExposed(); }));
    const QImage image = main->grabWindow();
    // 0.09 * 255 is 22.95, so the top row's red is 23. The bottom row may be off black by one
    // step.
    EXPECT_EQ(image.pixelColor(450, 0).red(), qRound(0.09 * 255));
    EXPECT_LE(image.pixelColor(450, image.height() - 1).red(), 1);
    EXPECT_GT(image.pixelColor(450, 100).red(), image.pixelColor(450, 600).red());

    for (const QString& id : {u"video"_s, u"photos"_s}) {
        auto* window = qobject_cast<QQuickWindow*>(app.windows().window(id));
        ASSERT_NE(window, nullptr);
        const QImage other = window->grabWindow();
        EXPECT_EQ(other.pixelColor(other.width() / 2, other.height() / 2), QColor(Qt::black)) << id.toStdString();
    }
}

} // namespace
