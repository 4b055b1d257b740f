#include "ZIVOPlayer/App/TerminationSignals.h"

#include "ZIVOPlayer/App/AppLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zivo {

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler may only write to a descriptor: the signal's number, or one of the bytes below. The handler and
// the GUI thread write to [0], the watcher reads [1].
int signalPipe[2] = {-1, -1};
// The watcher asks the event loop to quit by a byte here, not by posting an event: posting takes a lock of the GUI
// thread's, which a busy GUI thread may hold at that moment. The watcher writes to [0], the event loop reads [1].
int quitPipe[2] = {-1, -1};

// Set once a signal has an event loop to quit: before, the program holds nothing to save and ends at once.
std::atomic<bool> loopAttached = false;

constexpr unsigned char stopWatching = 0;
constexpr unsigned char loopEnded = 0xff;

void send(unsigned char byte)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    errno = savedErrno;
}

extern "C" void onTerminationSignal(int signal)
{
    send(static_cast<unsigned char>(signal));
}

// The next byte, or nothing when none came by `deadline` (none: wait for it).
std::optional<unsigned char> nextByte(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    pollfd readable{signalPipe[1], POLLIN, 0};
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            timeoutMs = static_cast<int>(left.count());
        }
        const int ready = ::poll(&readable, 1, timeoutMs);
        unsigned char byte = 0;
        if (ready > 0 && ::read(signalPipe[1], &byte, 1) == 1)
            return byte;
    }
}

// Waits by `deadline` for one of `wanted` (other bytes, such as a signal repeated, are passed over).
std::optional<unsigned char> awaitOneOf(std::initializer_list<unsigned char> wanted, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto byte = nextByte(deadline);
        if (!byte || std::ranges::find(wanted, *byte) != wanted.end())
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

[[noreturn]] void endNow(const std::function<void()>& finishSaves, int status = 0)
{
    finishSaves();
    // By default the status of the end the event loop would have made: the saves are done, nothing was lost.
    ::_exit(status);
}

void watch(const std::function<void()>& finishSaves)
{
    using Clock = std::chrono::steady_clock;
    bool ended = false;
    for (;;) {
        const std::optional<unsigned char> byte = nextByte(std::nullopt);
        if (byte == stopWatching)
            return;
        if (byte == loopEnded) {
            ended = true;
            continue;
        }
        qCInfo(appLog, "SIG%s ends the run", sigabbrev_np(*byte));
        if (!loopAttached)
            endNow(finishSaves, 128 + *byte);
        break;
    }
    if (!ended) {
        const unsigned char quit = 1;
        [[maybe_unused]] const auto written = ::write(quitPipe[0], &quit, 1);
        const auto answer = awaitOneOf({stopWatching, loopEnded}, Clock::now() + TerminationSignals::quitPatience);
        if (answer == stopWatching)
            return;
        if (!answer) {
            qCInfo(appLog) << "The window did not quit within" << TerminationSignals::quitPatience.count()
                           << "ms: the saves are finished and the program ends without it";
            endNow(finishSaves);
        }
    }
    // The GUI thread is ending the program; this object goes last.
    if (awaitOneOf({stopWatching}, Clock::now() + TerminationSignals::endPatience) != stopWatching) {
        qCInfo(appLog) << "The end took longer than" << TerminationSignals::endPatience.count()
                       << "ms: the saves are finished and the program ends at once";
        endNow(finishSaves);
    }
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> finishSaves)
{
    ::signal(SIGPIPE, SIG_IGN);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, quitPipe) != 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    m_watcher = std::thread([finishSaves = std::move(finishSaves)] { watch(finishSaves); });
    setHandler(onTerminationSignal);
}

void TerminationSignals::quitEventLoopOnSignal()
{
    if (!m_watcher.joinable() || m_quitAsked)
        return;
    // A quit asked before the event loop runs waits in the pipe until it does.
    loopAttached = true;
    m_quitAsked = std::make_unique<QSocketNotifier>(quitPipe[1], QSocketNotifier::Read);
    QObject::connect(m_quitAsked.get(), &QSocketNotifier::activated, [] {
        unsigned char quit = 0;
        while (::read(quitPipe[1], &quit, 1) == 1) {
        }
        QCoreApplication::quit();
    });
}

void TerminationSignals::eventLoopEnded()
{
    if (m_watcher.joinable())
        send(loopEnded);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_watcher.joinable())
        return;
    setHandler(SIG_DFL);
    send(stopWatching);
    m_watcher.join();
    m_quitAsked.reset();
    for (int* pipe : {signalPipe, quitPipe}) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        pipe[0] = pipe[1] = -1;
    }
}

} // namespace zivo
