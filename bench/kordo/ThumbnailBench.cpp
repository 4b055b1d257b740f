// Thumbnails of the MKV fixture at one second: one alone, sixteen of different media at once, and one
// made by a whole process, ours against ffmpegthumbnailer on the same file in the same run.
#include "Kordo/Media/Media.h"
#include "Kordo/Media/ThumbnailSeekMode.h"
#include "Kordo/Base/VLCInstance.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>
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

// A process from its start to its end, writing the picture at one second at the clip's own size.
// Tool 0 is ours, 1 is ffmpegthumbnailer.
void BM_ThumbnailProcessOfMKVAtOneSecond(benchmark::State& state)
{
    const QString clip = QStringLiteral(ZIVO_TEST_MEDIA "/two-languages.mkv");
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("thumbnail.png"));
    const auto [program, arguments] = state.range(0) == 0
        ? std::pair(QStringLiteral(ZIVO_THUMBNAIL_TOOL), QStringList{clip, QStringLiteral("1"), output})
        : std::pair(QStringLiteral("ffmpegthumbnailer"),
                    QStringList{QStringLiteral("-i"), clip, QStringLiteral("-o"), output, QStringLiteral("-t"),
                                QStringLiteral("00:00:01"), QStringLiteral("-s"), QStringLiteral("0"), QStringLiteral("-c"),
                                QStringLiteral("png")});
    for (auto _ : state) {
        if (QProcess::execute(program, arguments) != 0)
            throw std::runtime_error(program.toStdString() + " failed");
    }
}
BENCHMARK(BM_ThumbnailProcessOfMKVAtOneSecond)
    ->ArgName("tool")
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
