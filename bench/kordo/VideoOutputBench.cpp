// Video through the memory output: real-time playback into a surface, and the output's ceiling
// against the engine's own memory output in the same run. A Qt application with its event loop
// carries the surface, so this program has a main of its own.
#include "Kordo/Player/Player.h"
#include "Kordo/Video/PixelBufferRendererCallbackContext.h"
#include "Kordo/Video/PixelBufferVideoCallbacks.h"
#include "Kordo/Video/VideoSurface.h"
#include "bench/kordo/PlayerBenchSupport.h"
#include "bench/support/GuiBenchmarks.h"

#include "engine-shim/shim_extensions.h"

#include <benchmark/benchmark.h>

#include <vlc/vlc.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kordo::bench::Clock;
using kordo::bench::runEventLoopUntil;

std::shared_ptr<kordo::VLCInstance> playbackInstance()
{
    static const auto* const instance = new kordo::VLCInstance::Result(kordo::VLCInstance::create({"--aout=adummy", "--quiet"}));
    if (!*instance)
        throw std::runtime_error(instance->error().description());
    return **instance;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

// The GUI thread's working time, from each wake-up to the next wait.
class GuiThreadLoad {
public:
    GuiThreadLoad()
    {
        auto* dispatcher = QAbstractEventDispatcher::instance();
        m_connections[0] = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { m_awake.start(); });
        m_connections[1] = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            if (m_awake.isValid())
                busyNanoseconds += m_awake.nsecsElapsed();
            m_awake.invalidate();
        });
    }

    ~GuiThreadLoad()
    {
        for (const auto& connection : m_connections)
            QObject::disconnect(connection);
    }

    qint64 busyNanoseconds = 0;

private:
    QElapsedTimer m_awake;
    QMetaObject::Connection m_connections[2];
};

// 1280×720 at 60 frames/s played in real time into a surface of its size. Dropped: the share of the
// frames due from the second second on that never reached the surface. The GUI thread's time per
// frame counts everything it did meanwhile: hand-over, scene-graph sync, texture and painting (the
// offscreen platform paints in software on that thread).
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

        const auto player = kordo::Player::create(playbackInstance());
        surface->attach(player.get());
        std::vector<Clock::time_point> presented;
        QObject::connect(surface, &kordo::VideoSurface::framePresented, [&] { presented.push_back(Clock::now()); });
        auto media = kordo::Media::fromPath(QStringLiteral(ZIVO_TEST_MEDIA "/hd60.mp4"));
        if (!media || !player->play(*media))
            throw std::runtime_error("the clip does not play");

        std::unique_ptr<GuiThreadLoad> load;
        std::size_t framesAtSecondOne = 0;
        runEventLoopUntil(
            [&] {
                if (!load && !presented.empty() && Clock::now() - presented.front() >= 1s) {
                    load = std::make_unique<GuiThreadLoad>();
                    framesAtSecondOne = presented.size();
                    syncAndRender.clear();
                }
                return player->didReachEnd() || player->state() == kordo::PlayerState::stopped
                    || (!presented.empty() && Clock::now() - presented.front() >= 9s);
            },
            "the playback", 30s);
        const std::size_t frames = presented.size() - framesAtSecondOne;
        const double seconds = std::chrono::duration<double>(presented.back() - presented.front()).count() - 1.0;
        const double due = seconds * 60.0;
        state.counters["presented_fps"] = double(frames) / seconds;
        state.counters["dropped_percent"] = std::max(0.0, 100.0 * (1.0 - double(frames) / due));
        state.counters["gui_busy_ms_per_frame"] = double(load->busyNanoseconds) / 1e6 / double(frames);
        state.counters["sync_render_ms_median"] = percentile(syncAndRender, 0.5);
        state.counters["sync_render_ms_p99"] = percentile(syncAndRender, 0.99);
        player->stop();
    }
}
BENCHMARK(BM_RealTimePlaybackIntoSurface)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kSecond);

// The ceiling: the clip at rate 8 with nothing shown, every frame decoded and delivered (late frames
// are not dropped). Outputs: 0 the engine's own memory output, 1 vmemx with a client of a plain
// buffer, 2 vmemx with the wrapper's pools and contexts.
enum Output { stockMemory = 0, extendedMemory = 1, wrapperCallbacks = 2 };

struct PlainClient {
    std::vector<std::uint8_t> pixels;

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
};

void BM_MemoryOutputCeiling(benchmark::State& state, const char* clip)
{
    const auto output = Output(state.range(0));
    const char* arguments[] = {"--aout=adummy", "--no-audio", "--quiet", "--no-drop-late-frames", "--no-skip-frames"};
    libvlc_instance_t* instance = libvlc_new(5, arguments);
    for (auto _ : state) {
        libvlc_media_t* media = libvlc_media_new_path(instance, (std::string(ZIVO_TEST_MEDIA "/") + clip).c_str());
        libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
        PlainClient client;
        auto context = kordo::PixelBufferRendererCallbackContext::make();
        switch (output) {
        case stockMemory:
            libvlc_video_set_callbacks(player, &PlainClient::lock, nullptr, nullptr, &client);
            libvlc_video_set_format_callbacks(player, &PlainClient::setup, nullptr);
            break;
        case extendedMemory:
            libvlc_video_set_callbacks(player, &PlainClient::lock, nullptr, nullptr, &client);
            shim_set_video_format_callbacks_ex(player, &PlainClient::setupEx, nullptr);
            break;
        case wrapperCallbacks:
            kordo::installPixelBufferVideoCallbacks(player, context->opaque());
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
        state.counters["delivered_fps"] = double(stats.i_displayed_pictures) / seconds;
        state.counters["displayed"] = stats.i_displayed_pictures;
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
    return zivo::bench::runInGuiApplication(argc, argv);
}
