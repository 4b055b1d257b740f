// A web server on the loopback address that takes one connection and answers only when told to: a
// stream that never gives the engine anything until then.
#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace zivo::test {

// Listens from construction on, so a client can connect to port() before the test calls
// waitForClient(). That call accepts the connection, which answer() then writes to, so it must
// have returned true first. Until answer() runs, the client is connected but receives no bytes.
class HeldServer {
public:
    HeldServer()
        : m_listener(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // The port stays 0, so the kernel picks a free one at bind; getsockname then reads back
        // which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }

    ~HeldServer()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        ::close(m_listener);
    }

    std::uint16_t port() const { return m_port; }

    bool waitForClient(std::chrono::milliseconds timeout)
    {
        // accept alone would block without limit; poll bounds the wait, and a timeout (0) or an
        // error (-1) gives false.
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        m_connection = ::accept(m_listener, nullptr, nullptr);
        return m_connection >= 0;
    }

    void answer(const QByteArray& body)
    {
        const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // send may take only part: of 100 bytes, if 60 go first, the next call starts at 60 with
        // 40 left.
        for (qsizetype sent = 0; sent < reply.size();) {
            // With MSG_NOSIGNAL, a client that has hung up makes send fail instead of raising
            // SIGPIPE, which would end the test program.
            const ssize_t written = ::send(m_connection, reply.constData() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                return;
            sent += written;
        }
    }

private:
    int m_listener;
    int m_connection = -1;
    std::uint16_t m_port = 0;
};

} // namespace zivo::test
