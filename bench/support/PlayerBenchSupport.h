// What the benchmarks of the playing program share: their main, waits in the Qt event loop, CPU clocks, and
// private servers for a run: sound into a PulseAudio null sink when PulseAudio is installed (as on a desktop), else
// SDL's dummy driver, which keeps time as a device does; a D-Bus session bus for the MPRIS object when
// dbus-daemon is installed.
#pragma once

#include "bench/support/GuiBenchmarks.h"
#include "bench/support/SoundServer.h"
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <ctime>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zivo::bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The CPU time of the whole process, every thread.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The calling thread's own CPU time, which leaves out the time a busy machine gave its core to others.
inline Milliseconds threadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return Milliseconds(static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
}

class Servers {
public:
    Servers()
    {
        if (!m_runtime.isValid())
            throw std::runtime_error("no temporary folder");
        const std::string dir = m_runtime.path().toStdString();
        m_sound = std::make_unique<SoundServer>(dir);
        if (zivo::test::onPath("dbus-daemon")) {
            m_bus = std::make_unique<zivo::test::ChildProcess>(
                std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, true);
            pollfd ready{m_bus->output(), POLLIN, 0};
            char address[512] = {};
            if (::poll(&ready, 1, 10000) == 1 && ::read(m_bus->output(), address, sizeof address - 1) > 0) {
                const std::string line(address);
                setenv("DBUS_SESSION_BUS_ADDRESS", line.substr(0, line.find('\n')).c_str(), 1);
            } else {
                s_busFailure = "the private D-Bus session bus gave no address";
            }
        }
        setenv("ZIVO_CACHE_DIR", (dir + "/cache").c_str(), 1);
    }

    // Where the run may keep files of its own.
    QString folder() const { return m_runtime.path(); }

    // Whether sound and the session bus are there for a benchmark that plays: else it would time a
    // player without them, and it ends as ensure() does.
    static bool ready(benchmark::State& state)
    {
        return SoundServer::ready(state) && ensure(state, s_busFailure.empty(), s_busFailure);
    }

private:
    // The process's, as the environment through which every client finds the bus.
    static inline std::string s_busFailure;

    QTemporaryDir m_runtime;
    std::unique_ptr<SoundServer> m_sound;
    std::unique_ptr<zivo::test::ChildProcess> m_bus;
};

// The main of a benchmark program of the playing program: the Qt application (on no display unless one is
// asked for), the private servers, then `prepare` and the benchmarks.
inline int runBenchmarks(int argc, char** argv, const std::function<void(const Servers&)>& prepare = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const Servers servers;
    if (prepare)
        prepare(servers);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zivo::bench
