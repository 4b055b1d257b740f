// Tests on a real X server of their own (Xvfb): started before the application, which connects to it
// when it is made; and reads of what the server holds, over the application's own connection.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TestRunEnd.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace zivo::test {

// Starts Xvfb and points the application to come at it; where Xvfb is not installed, at the offscreen
// platform. False when Xvfb is there but does not start.
inline bool useVirtualXServer(std::unique_ptr<ChildProcess>& server, const std::string& screen)
{
    if (!onPath("Xvfb")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return true;
    }
    server = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, true);
    std::string display;
    char c = 0;
    while (server->started() && read(server->output(), &c, 1) == 1 && c != '\n')
        display += c;
    if (display.empty())
        return false;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

// The cases of a test program in an application on an X server of their own, with a session bus of
// their own: once a window has the focus, Qt looks for the accessibility bus on the session bus, and
// without one D-Bus would try to start one for the X display. 1 when Xvfb does not start.
inline int runCasesOnVirtualXServer(int argc, char** argv, const std::string& screen)
{
    std::unique_ptr<PrivateSessionBus> bus;
    if (PrivateSessionBus::available())
        bus = std::make_unique<PrivateSessionBus>();
    std::unique_ptr<ChildProcess> server;
    if (!useVirtualXServer(server, screen))
        return 1;
    QGuiApplication app(argc, argv);
    return runAllCases();
}

namespace x11 {

inline bool onX()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr;
}

inline xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

inline xcb_atom_t atom(const char* name)
{
    auto* reply = xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

} // namespace x11

} // namespace zivo::test
