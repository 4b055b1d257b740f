// Benchmarks that run a Qt application: its event loop while a benchmark waits, and a main that runs
// the program's benchmarks inside the application.
#pragma once

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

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

// The benchmarks inside a QGuiApplication (offscreen unless a platform is set), with `Environment` made
// once the application exists and kept for the whole run.
struct NoEnvironment {};

template <typename Environment = NoEnvironment>
int runInGuiApplication(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    [[maybe_unused]] const Environment environment;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zivo::bench
