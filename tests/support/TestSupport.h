// Helpers shared by the tests: fixture media, temporary folders and waits with deadlines.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zivo::test {

// Sanitizer builds run several times slower than a plain one, and the suite must hold on a busy
// two-core machine. Every time bound of a test, a promise of the product (a time-out ends a request)
// or a wait for the engine to produce something, is written for a plain build and goes through this
// one factor; nothing else in the tests knows what build it runs in.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int sanitizerSlowdown = 5;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

template <typename Rep, typename Period>
constexpr std::chrono::duration<Rep, Period> timeBound(std::chrono::duration<Rep, Period> plain)
{
    return plain * sanitizerSlowdown;
}

// A file made by tests/fixtures/make-media (the `media` CTest fixture).
inline std::filesystem::path mediaPath(const std::string& name)
{
    const char* dir = std::getenv("ZIVO_TEST_MEDIA");
    if (!dir)
        throw std::runtime_error("ZIVO_TEST_MEDIA is not set: run the tests through ctest");
    return std::filesystem::path(dir) / name;
}

// The same, as Qt takes a file name.
inline QString mediaFile(const std::string& name)
{
    return QString::fromStdString(mediaPath(name).string());
}

// Runs the Qt event loop until `done()` holds or the deadline passes; returns `done()`.
// Waits on events, never for a fixed time: it returns as soon as the condition is met, so the
// deadline, scaled like every bound, costs only a test that fails.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = timeBound(std::chrono::seconds(10)))
{
    QDeadlineTimer deadline(timeout);
    if (!QCoreApplication::instance()) {
        while (!done()) {
            if (deadline.hasExpired())
                return done();
            QThread::usleep(500);
        }
        return true;
    }
    // Sleeps in the event loop between events; the tick wakes it to look again at conditions that
    // other threads change without posting an event.
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace zivo::test
