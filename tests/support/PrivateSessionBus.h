// A D-Bus session bus of the test's own: a dbus-daemon whose address becomes DBUS_SESSION_BUS_ADDRESS
// for the rest of the test (and the programs it starts), ended with the test.
#pragma once

#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace zivo::test {

class PrivateSessionBus {
public:
    static bool available() { return onPath("dbus-daemon"); }

    PrivateSessionBus()
        : m_daemon(std::make_unique<ChildProcess>(
              std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, true))
    {
        if (!m_daemon->started())
            return;
        pollfd ready{m_daemon->output(), POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1)
            return;
        char address[512] = {};
        const ssize_t got = ::read(m_daemon->output(), address, sizeof address - 1);
        if (got <= 0)
            return;
        const std::string line(address, static_cast<std::size_t>(got));
        m_address = line.substr(0, line.find('\n'));
        setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }

    // Empty when the bus did not start or never told its address.
    const std::string& address() const { return m_address; }

private:
    std::unique_ptr<ChildProcess> m_daemon;
    std::string m_address;
};

} // namespace zivo::test
