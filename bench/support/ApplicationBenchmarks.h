// The main of a benchmark program whose benchmarks run inside a Qt application, on its GUI thread:
// the application, then the services the benchmarks use, are made before the first benchmark and
// live until the last one ends. A GUI application paints offscreen unless the environment says
// otherwise.
#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <tuple>
#include <type_traits>

namespace zivo::bench {

template <typename Application, typename... Services>
int runBenchmarksInApplication(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if constexpr (std::is_base_of_v<QGuiApplication, Application>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application application(argc, argv);
    [[maybe_unused]] std::tuple<Services...> services;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zivo::bench
