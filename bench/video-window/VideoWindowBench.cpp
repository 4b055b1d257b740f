// The video window: how soon a 1080p video shows its first picture on either path (against gst-launch
// and ffmpeg reaching the same picture on this machine), and what playing 1080p H.264 at 30 frames a
// second in the window costs with the overlay shown and the equaliser on: the pictures that did not
// reach the window after the first second, and the program's CPU, thread by thread. Sound goes into a
// private PulseAudio null sink when PulseAudio is installed.
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Video/PlayerLayerView.h"
#include "ZIVOPlayer/Video/VLCVideoModel.h"
#include "ZIVOPlayer/Screens/VideoChromeModel.h"
#include "ZIVOPlayer/Video/VideoSession.h"
#include "bench/support/ApplicationBenchmarks.h"
#include "bench/support/GuiBenchmarks.h"
#include "bench/support/SoundServer.h"
#include "platform/bookmarks/Bookmark.h"
#include "tests/support/ChildProcess.h"

#include "Kordo/Player/Player.h"
#include "Kordo/Video/VideoSurface.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <sstream>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "ZIVOPlayer/App/QmlModules.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;
using zivo::bench::runFor;
using zivo::bench::waitOrSkip;

// The item of the video named, once sound has somewhere to go; else the benchmark ends as
// zivo::bench::ensure() does.
std::optional<zivo::MediaItem> videoItem(benchmark::State& state, const char* name)
{
    const auto path = zivo::bench::mediaFile(state, name);
    if (!path || !zivo::bench::SoundServer::ready(state))
        return std::nullopt;
    return zivo::MediaItem{.id = QUuid::createUuid(), .displayName = QString::fromLatin1(name), .kind = zivo::MediaKind::video,
                           .bookmark = zivo::bookmarks::createBookmark(*path), .localName = std::nullopt, .dateAdded = 0};
}

// Open to first picture on the platform player: the session examines the file, the player makes it
// ready, and its first frame reaches the window's picture.
void BM_OpenToFirstFramePlatform(benchmark::State& state)
{
    const auto item = videoItem(state, "film-1080p30.mp4");
    if (!item)
        return;
    for (auto _ : state) {
        zivo::VideoSession session;
        zivo::PlayerLayerView picture;
        picture.setModel(session.model());
        bool shown = false;
        QObject::connect(&picture, &kordo::VideoSurface::framePresented, [&] { shown = true; });
        const auto start = Clock::now();
        session.start(*item);
        if (!waitOrSkip(state, [&] { return shown; }, "the first picture"))
            break;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        session.stop();
    }
}
BENCHMARK(BM_OpenToFirstFramePlatform)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on the engine path: the session examines the file and makes the engine's instance and
// player, the surface starts the media and the engine's first picture reaches it.
void BM_OpenToFirstFrameEngine(benchmark::State& state)
{
    const auto item = videoItem(state, "film-1080p30.mkv");
    if (!item)
        return;
    for (auto _ : state) {
        zivo::VideoSession session;
        kordo::VideoSurface picture;
        zivo::VLCVideoModel surface;
        bool shown = false;
        QObject::connect(&picture, &kordo::VideoSurface::framePresented, [&] { shown = true; });
        const auto start = Clock::now();
        session.start(*item);
        if (!waitOrSkip(state, [&] { return session.vlcPlayer() != nullptr; }, "the engine's player"))
            break;
        picture.attach(session.vlcPlayer());
        surface.setPlayer(session.vlcPlayer());
        surface.setURL(session.vlcURL());
        surface.start();
        if (!waitOrSkip(state, [&] { return shown; }, "the first picture"))
            break;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        picture.attach(nullptr);
        session.stop();
    }
}
BENCHMARK(BM_OpenToFirstFrameEngine)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Peers: whole programs that open the file and stop at its first picture.
void BM_PeerFirstFrame(benchmark::State& state, std::vector<std::string> (*command)(const std::string&))
{
    const auto file = zivo::bench::mediaFile(state, "film-1080p30.mp4");
    if (!file)
        return;
    const std::string path = file->toStdString();
    if (!zivo::bench::ensure(state, zivo::test::onPath(command(path).front()), "not installed"))
        return;
    for (auto _ : state) {
        zivo::test::ChildProcess peer(command(path), false);
        if (!zivo::bench::ensure(state, peer.succeeds(), "the peer failed"))
            break;
    }
}
BENCHMARK_CAPTURE(BM_PeerFirstFrame, gst_launch_playbin, [](const std::string& path) {
    // Video only, so that the end of the one picture ends the pipeline.
    return std::vector<std::string>{"gst-launch-1.0", "-q", "playbin", "uri=file://" + path, "flags=0x1",
                                    "video-sink=fakesink num-buffers=1"};
})->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerFirstFrame, ffmpeg_decode, [](const std::string& path) {
    return std::vector<std::string>{"ffmpeg", "-v", "quiet", "-i", path, "-frames:v", "1", "-f", "null", "-"};
})->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// CPU seconds of every thread of the process, by name.
std::map<std::string, double> threadSeconds()
{
    std::map<std::string, double> seconds;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream statFile(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), {});
        std::ifstream commFile(task.path() / "comm");
        std::string name;
        std::getline(commFile, name);
        // The fields after the name, which may hold spaces, end with ")".
        const auto rest = stat.find(") ");
        if (rest == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(rest + 2));
        std::string field;
        double utime = 0;
        double stime = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14)
                utime = std::stod(field);
            if (index == 15) {
                stime = std::stod(field);
                break;
            }
        }
        if (task.path().filename() == std::to_string(getpid()))
            name = "GUI thread";
        seconds[name] += (utime + stime) / tick;
    }
    return seconds;
}

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename T>
T* below(QQuickItem* parent)
{
    if (auto* found = parent->findChild<T*>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    for (QQuickItem* child : parent->childItems())
        if (auto* found = below<T>(child))
            return found;
    return nullptr;
}

// Ten seconds of 1080p H.264 at 30 frames a second in the video window, the overlay kept on screen and
// the three bands raised.
void BM_Playback1080p30(benchmark::State& state)
{
    const auto item = videoItem(state, "film-1080p30.mp4");
    if (!item)
        return;
    QTemporaryDir folders;
    qputenv("ZIVO_DATA_DIR", QFile::encodeName(folders.filePath(QStringLiteral("data"))));
    qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(folders.filePath(QStringLiteral("documents"))));
    zivo::ZIVOPlayerApp app;
    for (auto _ : state) {
        app.navigator().open(*item);
        auto* window = qobject_cast<QQuickWindow*>(app.windows().window(QStringLiteral("video")));
        zivo::PlayerLayerView* picture = nullptr;
        if (!zivo::bench::ensure(state, window != nullptr, "no video window")
            || !waitOrSkip(state, [&] { return (picture = below<zivo::PlayerLayerView>(window->contentItem())); }, "the video's picture"))
            break;
        window->resize(1100, 680);
        below<zivo::VideoChromeModel>(window->contentItem())->setHideDelay(std::numeric_limits<int>::max());
        QQuickItem* surface = picture->parentItem();
        surface->setProperty("low", 6);
        surface->setProperty("mid", -3);
        surface->setProperty("high", 4);
        int presented = 0;
        QObject::connect(picture, &kordo::VideoSurface::framePresented, [&] { ++presented; });
        if (!waitOrSkip(state, [&] { return presented > 0; }, "the first picture"))
            break;
        runFor(1s);
        const int atFirstSecond = presented;
        const auto replacedBefore = picture->drawable()->renderer()->enqueueCounts().replacedFrames;
        const auto threadsBefore = threadSeconds();
        const double cpuBefore = processSeconds();
        const auto start = Clock::now();
        runFor(9s);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = processSeconds() - cpuBefore;
        state.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
        state.counters["frame_width"] = picture->frameSize().width();
        // Frames that reached the surface but were replaced by a newer one before the window took them.
        state.counters["frames_replaced"] = double(picture->drawable()->renderer()->enqueueCounts().replacedFrames - replacedBefore);
        state.counters["frames_expected"] = 30 * wall;
        state.counters["frames_shown"] = presented - atFirstSecond;
        state.counters["frames_missing"] = std::max(0.0, 30 * wall - (presented - atFirstSecond));
        for (const auto& [name, seconds] : threadSeconds()) {
            const double used = seconds - (threadsBefore.contains(name) ? threadsBefore.at(name) : 0);
            if (100 * used / wall >= 0.5)
                state.counters["cpu% " + name] = 100 * used / wall;
        }
        window->close();
    }
}
BENCHMARK(BM_Playback1080p30)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Sound goes into a private PulseAudio server's null sink.
struct Servers {
    QTemporaryDir runtime;
    zivo::bench::SoundServer sound{runtime.path().toStdString()};
};

} // namespace

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarksInApplication<QGuiApplication, Servers>(argc, argv);
}
