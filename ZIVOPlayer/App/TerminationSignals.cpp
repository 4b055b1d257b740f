#include "ZIVOPlayer/App/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zivo {

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler may only write to a descriptor: the signal's number, or 0 when the watcher is to stop.
// The handler writes to [0], the watcher reads [1].
int signalPipe[2] = {-1, -1};
// The watcher asks the event loop to quit by a byte here, not by posting an event: posting takes a lock of the GUI
// thread's, which a busy GUI thread may hold at that moment. The watcher writes to [0], the event loop reads [1].
int quitPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    errno = savedErrno;
}

// The next byte, or nothing when none came within `timeoutMs` (-1: wait for it).
std::optional<unsigned char> nextByte(int timeoutMs)
{
    pollfd readable{signalPipe[1], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&readable, 1, timeoutMs);
        if (ready == 0)
            return std::nullopt;
        unsigned char byte = 0;
        if (ready > 0 && ::read(signalPipe[1], &byte, 1) == 1)
            return byte;
    }
}

void setHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

void watch(const std::function<void()>& finishSaves)
{
    const std::optional<unsigned char> signal = nextByte(-1);
    if (signal == 0)
        return;
    const unsigned char quit = 1;
    [[maybe_unused]] const auto written = ::write(quitPipe[0], &quit, 1);
    // The program ends normally once the event loop has quit and everything is destroyed; this object goes last.
    const auto deadline = std::chrono::steady_clock::now() + TerminationSignals::quitPatience;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (nextByte(static_cast<int>(left.count())) == 0)
            return;
    }
    finishSaves();
    // The same status as the end the event loop would have made: the saves are done, nothing was lost.
    ::_exit(0);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> finishSaves)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, quitPipe) != 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    m_quitAsked = std::make_unique<QSocketNotifier>(quitPipe[1], QSocketNotifier::Read);
    QObject::connect(m_quitAsked.get(), &QSocketNotifier::activated, [] {
        unsigned char quit = 0;
        while (::read(quitPipe[1], &quit, 1) == 1) {
        }
        QCoreApplication::quit();
    });
    m_watcher = std::thread([finishSaves = std::move(finishSaves)] { watch(finishSaves); });
    setHandler(onTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_watcher.joinable())
        return;
    setHandler(SIG_DFL);
    onTerminationSignal(0);
    m_watcher.join();
    m_quitAsked.reset();
    for (int* pipe : {signalPipe, quitPipe}) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        pipe[0] = pipe[1] = -1;
    }
}

} // namespace zivo
