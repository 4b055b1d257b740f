// The now-playing screen while a track plays, in the software renderer: what one frame of the
// oscilloscope and the level meter costs to draw, and, over twenty seconds of the whole program playing
// with the screen open, how often the screen is drawn against how often the player publishes its meters,
// the GUI thread's own CPU time per frame, and the process's CPU time as a share of one core.
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Controls/LevelMeterView.h"
#include "ZIVOPlayer/Controls/OscilloscopeView.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"

#include "bench/support/PlayerBenchSupport.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ZIVOPlayer/App/QmlModules.h"

namespace {

using zivo::bench::Milliseconds;
using zivo::bench::runFor;
using zivo::bench::waitOrSkip;

// A 440 Hz sine at 44.1 kHz sampled as the player samples its traces: 128 points of a 1024-frame block.
std::vector<float> sineTrace(float amplitude)
{
    std::vector<float> trace(128);
    for (size_t k = 0; k < trace.size(); ++k)
        trace[k] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * (k * 8.0) / 44100));
    return trace;
}

// One frame of the oscilloscope as the now-playing screen shows it (596 x 100 points).
void BM_OscilloscopeFrame(benchmark::State& state)
{
    const auto left = sineTrace(0.5f);
    const auto right = sineTrace(-0.4f);
    QImage frame(596, 100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        zivo::OscilloscopeView::draw(painter, frame.size(), left, right, QColor::fromRgbF(1, 0.72f, 0.25f), 0.55);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_OscilloscopeFrame)->Unit(benchmark::kMicrosecond);

// One frame of the twenty-segment level meter (596 x 10 points).
void BM_LevelMeterFrame(benchmark::State& state)
{
    std::vector<double> opacities(20, zivo::LevelMeterView::dimOpacity);
    std::fill_n(opacities.begin(), 11, zivo::LevelMeterView::litOpacity);
    QImage frame(596, 10, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        zivo::LevelMeterView::draw(painter, frame.size(), opacities);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_LevelMeterFrame)->Unit(benchmark::kMicrosecond);

// The GUI thread's CPU time in each frame the window draws, from the start of the frame to its end
// (polish, synchronisation with the painted items' drawing, and the software renderer's pass).
class FrameClock {
public:
    explicit FrameClock(QQuickWindow& window)
    {
        QObject::connect(&window, &QQuickWindow::beforeFrameBegin, &window, [this] { m_start = zivo::bench::threadCpu(); },
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterFrameEnd, &window,
                         [this] { m_frames.push_back((zivo::bench::threadCpu() - m_start).count()); },
                         Qt::DirectConnection);
    }

    void reset() { m_frames.clear(); }
    size_t count() const { return m_frames.size(); }
    double mean() const
    {
        double sum = 0;
        for (const double frame : m_frames)
            sum += frame;
        return m_frames.empty() ? 0 : sum / static_cast<double>(m_frames.size());
    }
    double percentile(double share) const
    {
        if (m_frames.empty())
            return 0;
        std::vector<double> sorted = m_frames;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
    }

private:
    Milliseconds m_start{0};
    std::vector<double> m_frames;
};

// The program as the user runs it, with the ten-minute tone playing and the now-playing screen open.
void BM_NowPlayingWhilePlaying(benchmark::State& state)
{
    const auto track = zivo::bench::mediaFile(state, "tone-10min.mp3");
    if (!track || !zivo::bench::Servers::ready(state))
        return;
    zivo::ZIVOPlayerApp app;
    app.windows().launch();
    auto* main = qobject_cast<QQuickWindow*>(app.windows().window(QStringLiteral("main")));
    if (!waitOrSkip(state, [&] { return main->isExposed(); }, "the main window to show"))
        return;
    app.navigator().playFile(*track);
    zivo::AudioPlayerEngine& engine = app.audioEngine();
    if (!waitOrSkip(state, [&] { return engine.isPlaying(); }, "the track to play"))
        return;
    auto* libraryScreenModel = main->findChild<zivo::LibraryScreenModel*>();
    libraryScreenModel->setShowingNowPlaying(true);
    const auto* layer = main->findChild<QQuickItem*>(QStringLiteral("nowPlayingLayer"));
    if (!zivo::bench::ensure(state, layer != nullptr, "the main window has no now-playing screen")
        || !waitOrSkip(state, [&] { return layer->y() == 0; }, "the now-playing screen to open"))
        return;
    runFor(std::chrono::seconds(1));

    FrameClock frames(*main);
    int published = 0;
    QObject::connect(&engine, &zivo::AudioPlayerEngine::leftSamplesChanged, main, [&] { ++published; });
    double cpuShare = 0;
    double guiPerFrame = 0;
    double seconds = 0;
    for (auto _ : state) {
        frames.reset();
        published = 0;
        const double processStart = zivo::bench::processCpuSeconds();
        const Milliseconds guiStart = zivo::bench::threadCpu();
        const auto start = zivo::bench::Clock::now();
        runFor(std::chrono::seconds(20));
        seconds = std::chrono::duration<double>(zivo::bench::Clock::now() - start).count();
        cpuShare = (zivo::bench::processCpuSeconds() - processStart) / seconds;
        guiPerFrame = (zivo::bench::threadCpu() - guiStart).count() / static_cast<double>(std::max<size_t>(1, frames.count()));
    }
    state.counters["meter_publishes_per_s"] = published / seconds;
    state.counters["frames_per_s"] = static_cast<double>(frames.count()) / seconds;
    state.counters["frame_cpu_mean_ms"] = frames.mean();
    state.counters["frame_cpu_p99_ms"] = frames.percentile(0.99);
    state.counters["frame_cpu_max_ms"] = frames.percentile(1.0);
    state.counters["gui_cpu_per_frame_ms"] = guiPerFrame;
    state.counters["process_cpu_percent_of_one_core"] = 100 * cpuShare;
    libraryScreenModel->setShowingNowPlaying(false);
}
BENCHMARK(BM_NowPlayingWhilePlaying)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The software renderer.
    qputenv("QT_QUICK_BACKEND", "software");
    return zivo::bench::runBenchmarks(argc, argv, [](const zivo::bench::Servers& servers) {
        // The program's library lives in the run's own folder.
        qputenv("ZIVO_DATA_DIR", QFile::encodeName(servers.folder() + QStringLiteral("/data")));
        qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(servers.folder() + QStringLiteral("/documents")));
    });
}
