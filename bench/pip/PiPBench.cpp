// Picture in Picture beside the inline surface, on 1280×720 at 60 frames/s played in real time: how
// long the window takes from its start to its first picture, and what the whole process spends while
// both views show the video against the surface alone. Windows need a Qt application with its event
// loop, so this program has a main of its own.
#include "Kordo/PiP/PiPController.h"
#include "Kordo/PiP/PiPWindowBackend.h"
#include "Kordo/Player/Player.h"
#include "Kordo/Video/VideoSurface.h"
#include "bench/kordo/PlayerBenchSupport.h"
#include "bench/support/ApplicationBenchmarks.h"
#include "bench/support/PlayerBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQuickWindow>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kordo::bench::Clock;
using kordo::bench::Milliseconds;

// The video window's surface at the clip's size, its player playing the clip over and over, and the
// player's Picture in Picture controller, as the video window has them.
struct InlineView {
    InlineView()
    {
        window.resize(1280, 720);
        surface->setSize(QSizeF(1280, 720));
        window.show();
        surface->attach(player.get());
        QObject::connect(surface, &kordo::VideoSurface::framePresented, [this] { ++surfaceFrames; });
        auto media = kordo::bench::fixture("hd60.mp4");
        media->addOption(QStringLiteral(":input-repeat=65535"));
        if (!player->play(media))
            throw std::runtime_error("the clip does not play");
        if (!zivo::bench::runUntil([&] { return surfaceFrames > 0; }))
            throw std::runtime_error("timed out waiting for the surface's first picture");
    }

    ~InlineView()
    {
        controller.reset();
        player->stop();
    }

    zivo::pip::PiPWindow* pipWindow() const { return controller->backend().window(); }

    QQuickWindow window;
    kordo::VideoSurface* surface = new kordo::VideoSurface(window.contentItem());
    const std::shared_ptr<kordo::Player> player = kordo::Player::create(kordo::bench::playbackInstance());
    std::unique_ptr<kordo::PiPController> controller = std::make_unique<kordo::PiPController>(*player);
    int surfaceFrames = 0;
};

// From the start of Picture in Picture to the first picture in its window, over 20 starts on one
// playback; the window closes between them, as a user's would. The window is made and shown within the
// start, so the time holds both; the picture counts once the window has it to paint.
void BM_PiPOpenToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        InlineView view;
        std::vector<double> samples;
        for (int start = 0; start < 20; ++start) {
            std::optional<Clock::time_point> firstPicture;
            const auto started = Clock::now();
            view.controller->start();
            if (!view.pipWindow())
                throw std::runtime_error("Picture in Picture did not start");
            // Pictures reach the window from the event loop: none can come before this.
            QObject::connect(view.pipWindow(), &zivo::pip::PiPWindow::picturePresented, view.pipWindow(), [&] {
                if (!firstPicture)
                    firstPicture = Clock::now();
            });
            if (!zivo::bench::runUntil([&] { return firstPicture.has_value(); }))
                throw std::runtime_error("timed out waiting for the window's first picture");
            samples.push_back(Milliseconds(*firstPicture - started).count());
            view.controller->stop();
            // The closed window goes.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // A controller's first start, apart from the later ones.
        state.counters["first_ms"] = samples.front();
        kordo::bench::reportDistribution(state, samples);
    }
}
BENCHMARK(BM_PiPOpenToFirstFrame)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The processor time of the whole process (the engine's decoding, the hand-over, both views' painting)
// per second of playback, 100 being one core, over six seconds once playback has settled: views 0 is
// the surface alone, 1 the surface and the Picture in Picture window at its first size. Also what each
// view showed per second, and the engine's own count of decoding per second, which a second decode of
// the clip would double.
void BM_ProcessCpuWhilePlaying(benchmark::State& state)
{
    const bool withPiP = state.range(0) == 1;
    for (auto _ : state) {
        InlineView view;
        int pipFrames = 0;
        if (withPiP) {
            view.controller->start();
            if (!view.pipWindow())
                throw std::runtime_error("Picture in Picture did not start");
            QObject::connect(view.pipWindow(), &zivo::pip::PiPWindow::picturePresented, view.pipWindow(), [&] { ++pipFrames; });
        }
        zivo::bench::runFor(1s);

        const auto decodedBefore = view.player->statistics().value_or(kordo::MediaStatistics{}).decodedVideo;
        const int surfaceBefore = view.surfaceFrames;
        const int pipBefore = pipFrames;
        const double cpuBefore = zivo::bench::processCpuSeconds();
        const auto wallBefore = Clock::now();
        zivo::bench::runFor(6s);
        const double seconds = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        const double cpu = zivo::bench::processCpuSeconds() - cpuBefore;
        const auto decoded = view.player->statistics().value_or(kordo::MediaStatistics{}).decodedVideo - decodedBefore;

        state.counters["cpu_percent"] = 100.0 * cpu / seconds;
        state.counters["surface_fps"] = double(view.surfaceFrames - surfaceBefore) / seconds;
        state.counters["pip_fps"] = double(pipFrames - pipBefore) / seconds;
        state.counters["decoded_per_s"] = double(decoded) / seconds;
    }
}
BENCHMARK(BM_ProcessCpuWhilePlaying)->ArgName("views")->DenseRange(0, 1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv);
}
