// Benchmarks that run a Qt application: its event loop while a benchmark waits.
#pragma once

#include <QEventLoop>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>

namespace zivo::bench {

// Runs the event loop until `done()` holds, looking again every millisecond; false at the deadline.
template <typename Predicate>
bool runUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for `span` and nothing else: no timer of the wait's wakes it meanwhile.
inline void runFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zivo::bench
