// Benchmarks that run a Qt application: its event loop while a benchmark waits, and the end of a benchmark
// whose precondition failed, which reports that instead of a figure that would time something else.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QString>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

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

// Whether the precondition `met` holds; when not, the benchmark ends with `error`, and the caller returns
// at once, or breaks out of its timing loop, before it times or counts anything more.
inline bool ensure(benchmark::State& state, bool met, const std::string& error)
{
    if (!met)
        state.SkipWithError(error.c_str());
    return met;
}

// runUntil(), whose deadline ends the benchmark as ensure() does.
template <typename Predicate>
bool waitOrSkip(benchmark::State& state, Predicate done, const char* what,
                std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    return ensure(state, runUntil(done, timeout), std::string("timed out waiting for ") + what);
}

// A file of the benchmarks' media, which their build makes; a missing one ends the benchmark as ensure()
// does.
inline std::optional<QString> mediaFile(benchmark::State& state, const char* name)
{
    const QString path = QStringLiteral(ZIVO_TEST_MEDIA "/") + QString::fromUtf8(name);
    if (!ensure(state, QFileInfo::exists(path), std::string(name) + " is missing from " ZIVO_TEST_MEDIA))
        return std::nullopt;
    return path;
}

} // namespace zivo::bench
