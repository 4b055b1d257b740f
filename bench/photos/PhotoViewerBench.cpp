// The photo viewer paging through 12-megapixel photos in a window of its default size: the time from
// a page turn to the frame that shows the new photo, when the photo was decoded ahead and when it
// was not, and the memory the process holds while it pages through 500 photos.
#include "ZIVOPlayer/Imaging/DownsampledImage.h"
#include "ZIVOPlayer/Photos/PhotoPicture.h"
#include "ZIVOPlayer/Photos/PhotoViewerModel.h"

#include "platform/base/AllocatorPolicy.h"

#include "bench/support/GuiBenchmarks.h"
#include "bench/support/PhotoBenchSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

#include "ZIVOPlayer/App/QmlModules.h"

namespace zivo {
namespace {

constexpr int photoCount = 500;
// Distinct files behind the 500 pages: enough that no decode is served from a cache of the reader's.
constexpr int fileCount = 8;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "photo_viewer_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        auto* created = new QGuiApplication(argc, argv);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return created;
    }();
    return *app;
}

using namespace std::chrono_literals;
using bench::waitOrSkip;

// The peak resident memory since the last reset, in MiB.
double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

class Viewer {
public:
    Viewer()
    {
        for (int file = 0; file < fileCount; ++file) {
            QImage picture = bench::photoLike({4000, 3000});
            picture.invertPixels(file % 2 ? QImage::InvertRgb : QImage::InvertRgba);
            picture.save(m_documents.path(fileName(file)), "JPEG", 90);
        }
        QList<MediaItem> photos;
        for (int page = 0; page < photoCount; ++page)
            photos.append(m_documents.item(fileName(page), MediaKind::image));

        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport ZIVOPlayer\nPhotoViewer { width: 1100; height: 720 }",
                          QUrl(QStringLiteral("qrc:/ZIVOPlayer/Bench.qml")));
        m_viewer.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("photos"), QVariant::fromValue(photos)}, {QStringLiteral("startIndex"), 0}})));
        if (!m_viewer)
            qFatal("%s", qPrintable(component.errorString()));
        m_window.resize(1100, 720);
        m_viewer->setParentItem(m_window.contentItem());
        m_window.show();
        m_pages = m_viewer->findChild<PhotoViewerModel*>(QStringLiteral("pages"));
        // The basic render loop syncs, draws and swaps on this thread: what the scene holds when a
        // frame is swapped is what that frame shows.
        QObject::connect(&m_window, &QQuickWindow::frameSwapped, &m_window, [this] { m_shown = pictureSet(); });
    }

    // Waits for the first page to show with the next one decoded ahead; false, and the benchmark ended,
    // when it never did.
    bool open(benchmark::State& state)
    {
        return waitOrSkip(state, [this] { return m_shown && neighboursReady(); }, "the first photo", 30s);
    }

    ~Viewer() { m_viewer.reset(); }

    PhotoViewerModel& pages() { return *m_pages; }
    QString photoPath(qint64 page) const { return m_documents.path(fileName(page)); }

    // Whether the page's picture is in the scene, and whether the last frame showed it.
    bool pictureSet() const
    {
        const auto* picture = findPicture(m_viewer.get());
        return picture && !m_pages->preview().isNull() && picture->preview().cacheKey() == m_pages->preview().cacheKey();
    }
    bool pictureShown() const { return m_shown; }

    bool neighboursReady() const
    {
        const qint64 next = m_pages->index() + 1;
        return next >= m_pages->count() || m_pages->loader().page(next) != nullptr;
    }

    // Turns to `index` and waits for the frame that shows its picture; the time it took in seconds, or
    // none, and the benchmark ended, when no frame showed it.
    std::optional<double> turnTo(benchmark::State& state, qint64 index)
    {
        QElapsedTimer timer;
        timer.start();
        m_shown = false;
        m_pages->setIndex(index);
        if (!waitOrSkip(state, [&] { return m_shown; }, "the page's photo", 30s))
            return std::nullopt;
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }

private:
    static QString fileName(qint64 page) { return QStringLiteral("photo-%1.jpg").arg(page % fileCount); }

    static const PhotoPicture* findPicture(const QQuickItem* item)
    {
        for (const QQuickItem* child : item->childItems()) {
            if (const auto* picture = qobject_cast<const PhotoPicture*>(child))
                return picture;
            if (const PhotoPicture* found = findPicture(child))
                return found;
        }
        return nullptr;
    }

    // Made before anything of Qt Quick.
    QGuiApplication& m_application = application();
    bench::Documents m_documents;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_viewer;
    PhotoViewerModel* m_pages = nullptr;
    // Whether the last frame swapped showed the page's picture.
    bool m_shown = false;
};

// The two decodes of a page: fitted to the window (the preview), and at full size.
void BM_DecodeA12MegapixelPhoto(benchmark::State& state)
{
    const bench::Documents documents;
    bench::photoLike({4000, 3000}).save(documents.path(QStringLiteral("photo.jpg")), "JPEG", 90);
    const MediaItem photo = documents.item(QStringLiteral("photo.jpg"), MediaKind::image);
    const bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        auto image = downsampledImage(photo, static_cast<double>(state.range(0)));
        if (!bench::ensure(state, image.has_value(), "no picture"))
            break;
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeA12MegapixelPhoto)->Arg(1100)->Arg(PhotoPageLoader::pictureMaxPixelSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The next page had its preview decoded while the page before it was shown.
void BM_PageToAPhotoDecodedAhead(benchmark::State& state)
{
    Viewer viewer;
    if (!viewer.open(state))
        return;
    const bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        if (!waitOrSkip(state, [&] { return viewer.neighboursReady(); }, "the next page to be decoded ahead", 30s))
            break;
        const auto took = viewer.turnTo(state, viewer.pages().index() + 1);
        if (!took)
            break;
        state.SetIterationTime(*took);
    }
}
BENCHMARK(BM_PageToAPhotoDecodedAhead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The process's CPU time while Qt's reader decodes the file to `pixels` on its longer side, as a viewer that
// shows only the page, decoded once to fit, would.
double readerDecodeCpuMilliseconds(const QString& path, int pixels)
{
    const double start = bench::processCpuMilliseconds();
    QImageReader reader(path);
    QSize size = reader.size();
    size.scale(pixels, pixels, Qt::KeepAspectRatio);
    reader.setScaledSize(size);
    benchmark::DoNotOptimize(reader.read());
    return bench::processCpuMilliseconds() - start;
}

// A page out of reach of the one shown: nothing of it was decoded. Beside each turn, once every decode it started has
// ended, Qt's reader decodes the same file to the preview's size: "to_frame_to_reader" compares the process's CPU time
// from the turn to the frame that shows the page with that one decode, "turn_to_reader" the CPU time of all the turn
// set going (the page's neighbours too, decoded ahead once it is on screen).
void BM_PageToAPhotoNotDecoded(benchmark::State& state)
{
    Viewer viewer;
    if (!viewer.open(state))
        return;
    double toFrameCpu = 0;
    double turnCpu = 0;
    double readerCpu = 0;
    for (auto _ : state) {
        const qint64 far = (viewer.pages().index() + 5) % photoCount;
        if (!bench::ensure(state, viewer.pages().loader().page(far) == nullptr, "the page was decoded ahead"))
            break;
        const double start = bench::processCpuMilliseconds();
        const auto took = viewer.turnTo(state, far);
        if (!took)
            break;
        toFrameCpu += bench::processCpuMilliseconds() - start;
        if (!waitOrSkip(state, [&] { return viewer.pages().loader().decodesInFlight() == 0; }, "the turn's decodes", 30s))
            break;
        turnCpu += bench::processCpuMilliseconds() - start;
        readerCpu += readerDecodeCpuMilliseconds(viewer.photoPath(far), viewer.pages().loader().previewPixelSize());
        state.SetIterationTime(*took);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["to_frame_cpu_ms"] = toFrameCpu / runs;
    state.counters["turn_cpu_ms"] = turnCpu / runs;
    state.counters["reader_cpu_ms"] = readerCpu / runs;
    state.counters["to_frame_to_reader"] = toFrameCpu / readerCpu;
    state.counters["turn_to_reader"] = turnCpu / readerCpu;
}
BENCHMARK(BM_PageToAPhotoNotDecoded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Through all 500 photos with the arrow key held (a page every 33 ms, the key's repeat rate), and
// then one by one, each shown before the next: the process's peak resident memory meanwhile.
void BM_PageThroughFiveHundredPhotos(benchmark::State& state, bool waitForEachPhoto)
{
    Viewer viewer;
    if (!viewer.open(state))
        return;
    for (auto _ : state) {
        viewer.pages().setIndex(0);
        if (!waitOrSkip(state, [&] { return viewer.pictureShown(); }, "the first photo", 30s))
            break;
        resetPeakResident();
        const double before = bench::residentMiB();
        double highest = before;
        // Through the pages; false, and the benchmark ended, once one was never shown.
        const auto pagedThrough = [&] {
            while (viewer.pages().canGoForward()) {
                if (waitForEachPhoto) {
                    if (!viewer.turnTo(state, viewer.pages().index() + 1))
                        return false;
                } else {
                    viewer.pages().next();
                    bench::runFor(33ms);
                }
                highest = std::max(highest, bench::residentMiB());
            }
            return true;
        };
        if (!pagedThrough()
            || !waitOrSkip(state, [&] { return viewer.pages().loader().decodesInFlight() == 0; }, "the last decodes", 60s))
            break;
        state.counters["resident_before_MiB"] = before;
        state.counters["resident_highest_MiB"] = highest;
        state.counters["resident_peak_MiB"] = peakResidentMiB();
        state.counters["resident_after_MiB"] = bench::residentMiB();
        state.counters["decodes_run"] = viewer.pages().loader().decodesRun();
    }
}
BENCHMARK_CAPTURE(BM_PageThroughFiveHundredPhotos, key_held, false)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PageThroughFiveHundredPhotos, each_shown, true)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace zivo

// The player's allocator policy, which the decodes measured here depend on.
int main(int argc, char** argv)
{
    zivo::base::applyAllocatorPolicy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
