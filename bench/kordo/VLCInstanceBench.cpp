// Starting an engine instance with the default arguments (the plug-in cache present).
#include "Kordo/Base/VLCInstance.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

// Each pass times the building of the default arguments and the creation, and reports that span
// itself, so the error check and the instance's destruction stay out.
void BM_CreateInstanceWithDefaultArguments(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto instance = kordo::VLCInstance::create(kordo::VLCInstance::defaultArguments());
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!instance)
            throw std::runtime_error(instance.error().description());
        // Manual time is in seconds: a 50 ms start is passed as 0.05.
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
// The aggregates are over five means of ten starts each, not over fifty single starts.
BENCHMARK(BM_CreateInstanceWithDefaultArguments)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
