// Parsing a local file end to end: the request, the engine's examination and the tags read back.
#include "Kordo/Media/Media.h"
#include "Kordo/Media/Metadata.h"
#include "Kordo/Base/VLCInstance.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

// One engine instance serves all iterations of a run and is made before the loop, so its start-up
// cost never enters a measured time.
void BM_ParseLocalFile(benchmark::State& state, const char* name)
{
    const auto instance =
        kordo::VLCInstance::create({QStringLiteral("--aout=adummy"), QStringLiteral("--vout=vdummy")});
    if (!instance)
        throw std::runtime_error(instance.error().description());
    const QString path = QStringLiteral(ZIVO_TEST_MEDIA "/") + QString::fromLatin1(name);
    for (auto _ : state) {
        // A new Media for each iteration, so no parse begins with an object that an earlier
        // iteration already parsed; making it stays outside the timed span.
        const auto media = kordo::Media::fromPath(path);
        if (!media)
            throw std::runtime_error(media.error().description());
        const auto start = std::chrono::steady_clock::now();
        const auto metadata = (*media)->parse(kordo::Duration(std::chrono::seconds(10)), **instance);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!metadata)
            throw std::runtime_error(metadata.error().description());
        // Manual time is given in seconds: a parse of 5 ms is passed as 0.005 and reported as 5
        // ms.
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
// Five repetitions of 20 parses make 100 timed parses, of which only the aggregates across
// repetitions are printed.
BENCHMARK_CAPTURE(BM_ParseLocalFile, mp3, "tone.mp3")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ParseLocalFile, mkv, "two-languages.mkv")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
