// The picture-in-picture window on a real X server (Xvfb, started here before the application):
// without a window manager only the request to stay above can be checked, since nothing acts on it.
#include "platform/pip/PiPWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

using zivo::pip::PiPWindow;
using zivo::test::ChildProcess;

namespace {

bool onX()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr;
}

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name)
{
    auto* reply = xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

bool asksToStayAbove(const QWindow& window)
{
    auto* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, xcb_window_t(window.winId()), atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    bool above = false;
    if (reply) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i)
            above = above || atoms[i] == atom("_NET_WM_STATE_ABOVE");
        free(reply);
    }
    return above;
}

bool hasWindowManager()
{
    auto* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool found = reply && xcb_get_property_value_length(reply) > 0;
    free(reply);
    return found;
}

// Without a window manager nothing keeps the window up: what can be seen is the request.
TEST(PiPStackingWithoutWindowManager, TheWindowAsksToStayAbove)
{
    if (!onX())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    ASSERT_FALSE(hasWindowManager());
    PiPWindow pip;
    pip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pip));
    EXPECT_TRUE(pip.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(asksToStayAbove(pip));
}

} // namespace

// The X server comes first: the application connects to it when it is made.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<ChildProcess> server;
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (zivo::test::onPath("Xvfb")) {
        server = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, true);
        std::string display;
        char c = 0;
        while (server->started() && read(server->output(), &c, 1) == 1 && c != '\n')
            display += c;
        if (display.empty())
            return 1;
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
