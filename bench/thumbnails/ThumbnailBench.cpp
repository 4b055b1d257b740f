// Thumbnails at the sizes users have: a 12-megapixel photo, a video frame at one second, and a
// 10,000-item library list scrolled from top to bottom.
#include "ZIVOPlayer/Imaging/ThumbnailCache.h"
#include "ZIVOPlayer/Imaging/DownsampledImage.h"
#include "platform/media/VideoFrameGrabber.h"

#include "bench/support/GuiBenchmarks.h"
#include "bench/support/PhotoBenchSupport.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace zivo {
namespace {

using bench::Documents;
using bench::ProcessCpu;
using bench::photoLike;
using bench::residentMiB;

void BM_PhotoTo200Pixels(benchmark::State& state)
{
    const Documents documents;
    photoLike({4000, 3000}).save(documents.path(QStringLiteral("photo.jpg")), "JPEG", 90);
    const MediaItem photo = documents.item(QStringLiteral("photo.jpg"), MediaKind::image);
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        auto image = downsampledImage(photo, ThumbnailCache::photoPixelSize);
        if (!bench::ensure(state, image.has_value(), "no thumbnail"))
            break;
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PhotoTo200Pixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoFrameAtOneSecond(benchmark::State& state, const char* name)
{
    const auto path = bench::mediaFile(state, name);
    // The first grab also loads the decoders, as the first thumbnail of a run does.
    if (!path || !bench::ensure(state, media::grabVideoFrame(*path).has_value(), "no frame"))
        return;
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        auto frame = media::grabVideoFrame(*path);
        if (!bench::ensure(state, frame.has_value(), "no frame"))
            break;
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK_CAPTURE(BM_VideoFrameAtOneSecond, mp4_320x240, "clip.mp4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoFrameAtOneSecond, mp4_1080p, "clip-1080p.mp4")->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty rows on screen move down one row at a time over 10,000 photos (200 files, each listed 50
// times as separate items). Every row on screen asks for its thumbnail each step, as the tiles do
// when they appear and are drawn; the step waits until the rows on screen have theirs.
void BM_ScrollTenThousandRows(benchmark::State& state)
{
    const Documents documents;
    constexpr int files = 200;
    constexpr int items = 10'000;
    constexpr int visibleRows = 20;
    for (int index = 0; index < files; ++index)
        photoLike({640, 480}).save(documents.path(QStringLiteral("photo-%1.jpg").arg(index)), "JPEG", 85);
    QList<MediaItem> list;
    for (int index = 0; index < items; ++index)
        list.append(documents.item(QStringLiteral("photo-%1.jpg").arg(index % files), MediaKind::image));

    const ThumbnailCache::Limits limits;
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        ThumbnailCache cache(limits);
        for (int top = 0; top + visibleRows <= items; ++top) {
            QList<QFuture<std::optional<QImage>>> shown;
            for (int row = top; row < top + visibleRows; ++row)
                shown.append(cache.thumbnail(list[row]));
            for (auto& request : shown)
                request.waitForFinished();
        }
        const auto statistics = cache.statistics();
        state.counters["decodes_per_item"] = static_cast<double>(statistics.decodes) / items;
        state.counters["cache_MiB"] = static_cast<double>(statistics.bytes) / (1 << 20);
        state.counters["cache_bound_MiB"] = static_cast<double>(limits.bytes) / (1 << 20);
        state.counters["resident_MiB"] = residentMiB();
    }
}
BENCHMARK(BM_ScrollTenThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace zivo
