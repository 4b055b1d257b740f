// The program's windows on a real X server (Xvfb, started here before the application): what a window
// manager learns of them.
#include "tests/app/UserFolders.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualXServer.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

#include "ZIVOPlayer/App/QmlModules.h"

using namespace Qt::StringLiterals;
using namespace zivo::test::x11;

namespace {

xcb_window_t transientFor(const QWindow& window)
{
    auto* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, xcb_window_t(window.winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const xcb_window_t parent = reply && xcb_get_property_value_length(reply) == int(sizeof(xcb_window_t))
        ? *static_cast<const xcb_window_t*>(xcb_get_property_value(reply))
        : xcb_window_t(XCB_WINDOW_NONE);
    free(reply);
    return parent;
}

// A window manager places a window over the one it is transient for: the settings sheet over main.
TEST(WindowsOnX, TheSettingsSheetIsTransientForMain)
{
    if (!onX())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    zivo::test::UserFolders folders;
    zivo::ZIVOPlayerApp app;
    app.windows().launch();
    app.windows().openWindow(u"settings"_s);
    const QWindow* main = app.windows().window(u"main"_s);
    const QWindow* settings = app.windows().window(u"settings"_s);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return transientFor(*settings) == xcb_window_t(main->winId()); }));
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    return zivo::test::runCasesOnVirtualXServer(argc, argv, "1920x1080x24");
}
