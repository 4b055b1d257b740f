// The picture-in-picture window on a real X server (Xvfb, started here before the application):
// without a window manager only the request to stay above can be checked, since nothing acts on it;
// with one (openbox, started and stopped by each case) the server's stacking order shows the window
// above the main window and above a window shown after it.
#include "platform/pip/PiPWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QRasterWindow>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using zivo::pip::PiPWindow;
using zivo::test::ChildProcess;
using zivo::test::waitUntil;
using namespace zivo::test::x11;

namespace {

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

// The root names a check window that names itself: a window manager that has gone leaves the root's
// property behind, naming a window that is gone too.
bool hasWindowManager()
{
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const auto named = [&](xcb_window_t window) {
        auto* reply = xcb_get_property_reply(connection(), xcb_get_property(connection(), 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const xcb_window_t found = reply && xcb_get_property_value_length(reply) == int(sizeof(xcb_window_t))
            ? *static_cast<const xcb_window_t*>(xcb_get_property_value(reply))
            : xcb_window_t(XCB_WINDOW_NONE);
        free(reply);
        return found;
    };
    const xcb_window_t window = named(root());
    return window != XCB_WINDOW_NONE && named(window) == window;
}

// The child of the root that holds `window`: its frame, under a window manager that reparents.
xcb_window_t topLevelOf(xcb_window_t window)
{
    for (;;) {
        auto* reply = xcb_query_tree_reply(connection(), xcb_query_tree(connection(), window), nullptr);
        if (!reply)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = reply->parent;
        free(reply);
        if (parent == root() || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
}

// The server's own stacking order, bottom to top, of the root's children.
std::vector<xcb_window_t> stacking()
{
    auto* reply = xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root()), nullptr);
    std::vector<xcb_window_t> order;
    if (reply) {
        const xcb_window_t* children = xcb_query_tree_children(reply);
        order.assign(children, children + xcb_query_tree_children_length(reply));
        free(reply);
    }
    return order;
}

bool isAbove(const QWindow& upper, const QWindow& lower)
{
    const std::vector<xcb_window_t> order = stacking();
    const auto at = [&](const QWindow& window) { return std::find(order.begin(), order.end(), topLevelOf(xcb_window_t(window.winId()))); };
    const auto top = at(upper);
    const auto bottom = at(lower);
    return top != order.end() && bottom != order.end() && top > bottom;
}

class PlainWindow final : public QRasterWindow {
public:
    explicit PlainWindow(const QString& title)
    {
        setTitle(title);
        resize(640, 400);
    }
};

int exposure()
{
    return int(zivo::test::timeBound(std::chrono::milliseconds(5000)).count());
}

// Without a window manager nothing keeps the window up: what can be seen is the request.
TEST(PiPStackingWithoutWindowManager, TheWindowAsksToStayAbove)
{
    if (!onX())
        GTEST_SKIP() << "no X server (Xvfb is not installed)";
    ASSERT_FALSE(hasWindowManager());
    PiPWindow pip;
    pip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pip, exposure()));
    EXPECT_TRUE(pip.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(asksToStayAbove(pip));
}

// Whether the window manager has framed `window`, which it can only do from its event loop: the
// frame extents it gives in answer to a request for them. The request goes again every 100 ms, since
// openbox may hold an event that comes while it starts up until the next one reaches it.
bool windowManagerAnswers(xcb_window_t window)
{
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    const auto answered = [&] {
        auto* reply = xcb_get_property_reply(connection(), xcb_get_property(connection(), 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        const bool found = reply && xcb_get_property_value_length(reply) > 0;
        free(reply);
        return found;
    };
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    const QDeadlineTimer deadline(zivo::test::timeBound(std::chrono::seconds(10)));
    while (!deadline.hasExpired()) {
        xcb_send_event(connection(), 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(connection());
        if (waitUntil(answered, std::chrono::milliseconds(100)))
            return true;
    }
    return answered();
}

// A window manager of the test's own on the test's X server, ended by its process id.
class PiPStackingWithWindowManager : public testing::Test {
protected:
    void SetUp() override
    {
        if (!onX() || !zivo::test::onPath("openbox"))
            GTEST_SKIP() << "no X server or no window manager (Xvfb or openbox is not installed)";
        ASSERT_FALSE(hasWindowManager());
        manager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, false);
        ASSERT_TRUE(manager->started());
        ASSERT_TRUE(waitUntil([&] { return hasWindowManager() || manager->exited(); }));
        ASSERT_TRUE(hasWindowManager());
        // Until it runs its event loop, a window shown may stay unmapped.
        const xcb_window_t probe = xcb_generate_id(connection());
        xcb_create_window(connection(), 0, probe, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const bool answers = windowManagerAnswers(probe);
        xcb_destroy_window(connection(), probe);
        ASSERT_TRUE(answers);
    }

    void TearDown() override { manager.reset(); }

    // Shown, managed (the window manager framed it) and given the focus.
    static bool shownAndActive(QWindow& window)
    {
        window.show();
        window.requestActivate();
        return QTest::qWaitForWindowExposed(&window, exposure())
            && waitUntil([&] { return window.isActive() && topLevelOf(xcb_window_t(window.winId())) != xcb_window_t(window.winId()); });
    }

    std::unique_ptr<ChildProcess> manager;
};

TEST_F(PiPStackingWithWindowManager, TheWindowStaysAboveTheMainWindowAndAWindowShownLater)
{
    PlainWindow main(QStringLiteral("Main"));
    ASSERT_TRUE(shownAndActive(main));
    PiPWindow pip;
    pip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pip, exposure()));
    ASSERT_TRUE(waitUntil([&] { return asksToStayAbove(pip) && isAbove(pip, main); }));

    // Each window is looked at once the window manager has put it over the other plain one.
    PlainWindow later(QStringLiteral("Later"));
    ASSERT_TRUE(shownAndActive(later));
    ASSERT_TRUE(waitUntil([&] { return isAbove(later, main); }));
    EXPECT_TRUE(isAbove(pip, later));

    main.raise();
    ASSERT_TRUE(shownAndActive(main));
    ASSERT_TRUE(waitUntil([&] { return isAbove(main, later); }));
    EXPECT_TRUE(isAbove(pip, main));
}

} // namespace

// The X server comes first: the application connects to it when it is made.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    return zivo::test::runCasesOnVirtualXServer(argc, argv, "1280x800x24");
}
