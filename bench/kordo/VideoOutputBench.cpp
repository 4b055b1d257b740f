// Video through the memory output: real-time playback into a surface, and the output's ceiling
// against the engine's own memory output in the same run. A Qt application with its event loop
// carries the surface, so this program has a main of its own.
#include "Kordo/Player/Player.h"
#include "Kordo/Video/PixelBufferRenderer.h"
#include "Kordo/Video/PixelBufferRendererCallbackContext.h"
#include "Kordo/Video/PixelBufferVideoCallbacks.h"
#include "Kordo/Video/VideoSurface.h"
#include "bench/kordo/PlayerBenchSupport.h"
#include "bench/support/ApplicationBenchmarks.h"

#include "engine-shim/shim_extensions.h"

#include <benchmark/benchmark.h>

#include <vlc/vlc.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kordo::bench::Clock;
using kordo::bench::reportDistribution;

// The processor time the calling thread has used.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// 1280×720 at 60 frames/s played in real time into a surface of its size. Dropped: the share of the
// frames due from the second second on that never reached the surface. The GUI thread's processor
// time per frame counts everything it did meanwhile: hand-over, scene-graph sync, texture and
// painting (the offscreen platform paints in software on that thread), and this benchmark's own
// waiting; the distribution is that of each frame's sync and rendering.
void BM_RealTimePlaybackIntoSurface(benchmark::State& state)
{
    for (auto _ : state) {
        QQuickWindow window;
        window.resize(1280, 720);
        auto* surface = new kordo::VideoSurface(window.contentItem());
        surface->setSize(QSizeF(1280, 720));
        window.show();
        std::vector<double> syncAndRender;
        QElapsedTimer frameWork;
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] { frameWork.start(); }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterRendering, &window,
                         [&] { syncAndRender.push_back(double(frameWork.nsecsElapsed()) / 1e6); }, Qt::DirectConnection);

        const auto player = kordo::Player::create(kordo::bench::playbackInstance());
        surface->attach(player.get());
        std::vector<Clock::time_point> presented;
        QObject::connect(surface, &kordo::VideoSurface::framePresented, [&] { presented.push_back(Clock::now()); });
        auto media = kordo::Media::fromPath(QStringLiteral(ZIVO_TEST_MEDIA "/hd60.mp4"));
        if (!media || !player->play(*media))
            throw std::runtime_error("the clip does not play");

        // Woken only by what it waits for: a polling wait would cost the GUI thread more than a frame.
        std::optional<double> threadTimeAtSecondOne;
        std::size_t framesAtSecondOne = 0;
        QEventLoop playback;
        const auto look = [&] {
            if (!threadTimeAtSecondOne && !presented.empty() && Clock::now() - presented.front() >= 1s) {
                threadTimeAtSecondOne = threadMilliseconds();
                framesAtSecondOne = presented.size();
                syncAndRender.clear();
            }
            if (player->didReachEnd() || player->state() == kordo::PlayerState::stopped
                || (!presented.empty() && Clock::now() - presented.front() >= 9s))
                playback.quit();
        };
        QObject::connect(surface, &kordo::VideoSurface::framePresented, &playback, look);
        QObject::connect(player.get(), &kordo::Player::stateChanged, &playback, look);
        QObject::connect(player.get(), &kordo::Player::didReachEndChanged, &playback, look);
        QTimer::singleShot(30s, &playback, [&] { playback.exit(1); });
        if (playback.exec() != 0 || !threadTimeAtSecondOne)
            throw std::runtime_error("timed out waiting for the playback");
        const std::size_t frames = presented.size() - framesAtSecondOne;
        const double seconds = std::chrono::duration<double>(presented.back() - presented.front()).count() - 1.0;
        const double due = seconds * 60.0;
        state.counters["presented_fps"] = double(frames) / seconds;
        state.counters["dropped_percent"] = std::max(0.0, 100.0 * (1.0 - double(frames) / due));
        state.counters["gui_cpu_ms_per_frame"] = (threadMilliseconds() - *threadTimeAtSecondOne) / double(frames);
        reportDistribution(state, syncAndRender);
        // Where frames went missing over the whole playback: the engine's late pictures, and those a
        // newer one replaced before the GUI thread took them.
        const auto statistics = player->statistics();
        state.counters["engine_lost"] = statistics ? double(statistics->lostPictures) : -1.0;
        state.counters["replaced"] = double(surface->drawable()->renderer()->enqueueCounts().replacedFrames);
        player->stop();
    }
}
BENCHMARK(BM_RealTimePlaybackIntoSurface)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kSecond);

// The ceiling: the clip at rate 8 with nothing shown, every frame decoded and delivered (neither
// late pictures nor decoding are skipped). Outputs: 0 the engine's own memory output, 1 vmemx with a client of a plain
// buffer, 2 vmemx with the wrapper's pools and contexts.
enum Output { stockMemory = 0, extendedMemory = 1, wrapperCallbacks = 2 };

struct PlainClient {
    std::vector<std::uint8_t> pixels;
    std::atomic<int> shown{0};

    static unsigned configure(PlainClient* client, char* chroma, unsigned width, unsigned height, unsigned* pitches, unsigned* lines)
    {
        std::memcpy(chroma, "BGRA", 4);
        pitches[0] = width * 4;
        lines[0] = height;
        client->pixels.assign(std::size_t(width) * 4 * height, 0);
        return 1;
    }

    static unsigned setup(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
    {
        return configure(static_cast<PlainClient*>(*opaque), chroma, *width, *height, pitches, lines);
    }

    static unsigned setupEx(void** opaque, char* chroma, const libvlc_video_source_geometry_t*, unsigned* width, unsigned* height,
                            unsigned* pitches, unsigned* lines)
    {
        return configure(static_cast<PlainClient*>(*opaque), chroma, *width, *height, pitches, lines);
    }

    static void* lock(void* opaque, void** planes)
    {
        planes[0] = static_cast<PlainClient*>(opaque)->pixels.data();
        return nullptr;
    }

    static void display(void* opaque, void*) { ++static_cast<PlainClient*>(opaque)->shown; }
};

// Takes the wrapper's frames and lets them go: the renderer's counts tell how many came.
class DiscardingLayer final : public kordo::PixelBufferDisplayLayer {
public:
    void enqueue(const kordo::VideoFrame&) override { }
};

void BM_MemoryOutputCeiling(benchmark::State& state, const char* clip)
{
    const auto output = Output(state.range(0));
    const char* arguments[] = {"--aout=adummy", "--no-audio", "--quiet", "--no-drop-late-frames", "--no-skip-frames", "--no-avcodec-hurry-up"};
    libvlc_instance_t* instance = libvlc_new(std::size(arguments), arguments);
    for (auto _ : state) {
        libvlc_media_t* media = libvlc_media_new_path(instance, (std::string(ZIVO_TEST_MEDIA "/") + clip).c_str());
        libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
        PlainClient client;
        auto context = kordo::PixelBufferRendererCallbackContext::make();
        const auto layer = std::make_shared<DiscardingLayer>();
        const auto counter = kordo::PixelBufferRenderer::make();
        switch (output) {
        case stockMemory:
            libvlc_video_set_callbacks(player, &PlainClient::lock, nullptr, &PlainClient::display, &client);
            libvlc_video_set_format_callbacks(player, &PlainClient::setup, nullptr);
            break;
        case extendedMemory:
            libvlc_video_set_callbacks(player, &PlainClient::lock, nullptr, &PlainClient::display, &client);
            shim_set_video_format_callbacks_ex(player, &PlainClient::setupEx, nullptr);
            break;
        case wrapperCallbacks:
            kordo::installPixelBufferVideoCallbacks(player, context->opaque());
            counter->setDisplayLayer(layer);
            context->addSubscriber(counter);
            break;
        }
        std::atomic<bool> ended{false};
        libvlc_event_attach(libvlc_media_player_event_manager(player), libvlc_MediaPlayerEndReached,
                            [](const libvlc_event_t*, void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &ended);
        libvlc_media_player_set_rate(player, 8.0f);
        const auto start = Clock::now();
        libvlc_media_player_play(player);
        while (!ended && Clock::now() - start < 60s)
            std::this_thread::sleep_for(2ms);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        libvlc_media_stats_t stats{};
        libvlc_media_get_stats(media, &stats);
        libvlc_media_player_stop(player);
        libvlc_media_player_release(player);
        libvlc_media_release(media);
        context->nativePlayerHandleDidRelease();
        // The frames handed over while this thread slept wait for it here.
        QCoreApplication::processEvents();
        const auto counts = counter->enqueueCounts();
        const double delivered = output == wrapperCallbacks ? double(counts.replacedFrames + counts.drainedFrames) : double(client.shown);
        state.counters["delivered_fps"] = delivered / seconds;
        state.counters["delivered"] = delivered;
        state.counters["lost"] = stats.i_lost_pictures;
    }
    libvlc_release(instance);
}
BENCHMARK_CAPTURE(BM_MemoryOutputCeiling, hd60_1280x720, "hd60.mp4")
    ->ArgName("output")->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryOutputCeiling, fhd60_1920x1080, "fhd60.mp4")
    ->ArgName("output")->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarksInApplication<QGuiApplication>(argc, argv);
}
