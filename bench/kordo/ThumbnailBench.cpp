// Thumbnails of the MKV fixture at one second: one alone, and sixteen of different media at once.
#include "Kordo/Media/Media.h"
#include "Kordo/Media/ThumbnailSeekMode.h"
#include "Kordo/Base/VLCInstance.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::shared_ptr<kordo::VLCInstance>& benchInstance()
{
    static const auto* const instance =
        new kordo::VLCInstance::Result(kordo::VLCInstance::create({"--aout=adummy", "--vout=vdummy"}));
    if (!*instance)
        throw std::runtime_error(instance->error().description());
    return **instance;
}

std::shared_ptr<kordo::Media> clip()
{
    auto media = kordo::Media::fromPath(QStringLiteral(ZIVO_TEST_MEDIA "/two-languages.mkv"));
    if (!media)
        throw std::runtime_error(media.error().description());
    return *media;
}

void thumbnailAtOneSecond(const kordo::Media& media)
{
    const auto picture = media.thumbnail(1s, 0, 0, false, kordo::ThumbnailSeekMode::precise, 5s, *benchInstance());
    if (!picture)
        throw std::runtime_error(picture.error().description());
    benchmark::DoNotOptimize(picture->size());
}

void BM_ThumbnailOfMKVAtOneSecond(benchmark::State& state)
{
    const auto media = clip();
    thumbnailAtOneSecond(*media);
    for (auto _ : state)
        thumbnailAtOneSecond(*media);
}
BENCHMARK(BM_ThumbnailOfMKVAtOneSecond)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Each of the sixteen media has its own coordinator, so the requests run side by side.
void BM_SixteenThumbnailsOfDifferentMediaAtOnce(benchmark::State& state)
{
    std::vector<std::shared_ptr<kordo::Media>> media;
    for (int index = 0; index < 16; ++index)
        media.push_back(clip());
    thumbnailAtOneSecond(*media.front());
    for (auto _ : state) {
        std::vector<std::future<void>> pending;
        for (const auto& each : media)
            pending.push_back(std::async(std::launch::async, [&each] { thumbnailAtOneSecond(*each); }));
        for (auto& request : pending)
            request.get();
    }
}
BENCHMARK(BM_SixteenThumbnailsOfDifferentMediaAtOnce)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace
