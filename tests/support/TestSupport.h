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

// A file made by tests/fixtures/make-media (the `media` CTest fixture).
inline std::filesystem::path mediaPath(const std::string& name)
{
    const char* dir = std::getenv("ZIVO_TEST_MEDIA");
    if (!dir)
        throw std::runtime_error("ZIVO_TEST_MEDIA is not set: run the tests through ctest");
    return std::filesystem::path(dir) / name;
}

// Runs the Qt event loop until `done()` holds or the deadline passes; returns `done()`.
// Waits on events, never for a fixed time: it returns as soon as the condition is met.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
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
