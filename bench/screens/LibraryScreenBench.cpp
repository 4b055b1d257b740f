// The library screen with 10,000 items, drawn by the software renderer offscreen: from start to the
// first frame with rows, one frame of a fast scroll, and a change of filter to the frame that shows it. And a
// thousand songs handed to the running player: the GUI thread's time with 40,000 items beside an empty library.
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"
#include "platform/bookmarks/Bookmark.h"

#include "bench/support/ApplicationBenchmarks.h"
#include "bench/support/GuiBenchmarks.h"
#include "tests/app/UserFolders.h"
#include "tests/screens/QuickItems.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <ctime>
#include <unistd.h>

#include "ZIVOPlayer/App/QmlModules.h"

namespace {

constexpr int libraryItems = 10'000;
// A fast flick: 3,600 points a second at 60 frames a second.
constexpr int scrollPerFrame = 60;

double guiThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A stored library of 10,000 songs and photos, hard links to two small files of the user's.
class TenThousandItems {
public:
    TenThousandItems()
    {
        QDir().mkpath(m_folders.dataFolder());
        QDir().mkpath(m_root.filePath(u"user"_qs));
        const QString song = m_root.filePath(u"song.mp3"_qs);
        QFile::copy(QStringLiteral(ZIVO_TEST_MEDIA "/tone.mp3"), song);
        const QString photo = m_root.filePath(u"photo.png"_qs);
        zivo::test::writeFile(photo, zivo::test::encoded(zivo::test::bands({320, 240}, {Qt::darkCyan, Qt::white}), "PNG"));

        QList<zivo::MediaItem> items;
        items.reserve(libraryItems);
        for (int index = 0; index < libraryItems; ++index) {
            const bool isPhoto = index % 10 == 9;
            const QString name = isPhoto ? u"Photo %1.png"_qs.arg(index) : u"Song %1.mp3"_qs.arg(index);
            const QString path = m_root.filePath(u"user/"_qs + name);
            ::link(QFile::encodeName(isPhoto ? photo : song).constData(), QFile::encodeName(path).constData());
            items.append({QUuid::createUuid(), name, isPhoto ? zivo::MediaKind::image : zivo::MediaKind::audio,
                          zivo::bookmarks::createBookmark(path), std::nullopt, 800'000'000.0 + index});
        }
        QFile stored(QDir(m_folders.dataFolder()).filePath(u"library.json"_qs));
        stored.open(QIODevice::WriteOnly);
        stored.write(zivo::encodeItems(items).value_or(QByteArray()));
    }

private:
    zivo::test::UserFolders m_folders;
    QTemporaryDir m_root;
};

// The player started over the stored library, its main window showing.
class Player {
public:
    Player()
        : m_app(std::make_unique<zivo::ZIVOPlayerApp>(std::make_unique<zivo::test::TestOutput>(1)))
    {
        m_app->windows().launch();
        m_window = qobject_cast<QQuickWindow*>(m_app->windows().window(u"main"_qs));
        m_list = zivo::test::shownObject(m_window, u"itemList"_qs);
    }

    QQuickWindow& window() const { return *m_window; }
    QQuickItem& list() const { return *m_list; }
    zivo::LibraryScreenModel& libraryScreenModel() const { return *m_window->findChild<zivo::LibraryScreenModel*>(); }

    // Draws a frame now, with everything that changed laid out first, as the renderer does for the
    // next frame; returns how long that took.
    std::chrono::duration<double> frame() const
    {
        QElapsedTimer timer;
        timer.start();
        m_window->grabWindow();
        return std::chrono::nanoseconds(timer.nsecsElapsed());
    }

private:
    std::unique_ptr<zivo::ZIVOPlayerApp> m_app;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_list = nullptr;
};

void BM_StartToFirstRows(benchmark::State& state)
{
    const TenThousandItems library;
    bool first = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuAtStart = guiThreadCpuMilliseconds();
        bool drawn = false;
        auto player = std::make_unique<Player>();
        // The first frame the window draws on its own once it is shown, with rows in it.
        QObject::connect(&player->window(), &QQuickWindow::frameSwapped, &player->window(),
                         [&] { drawn = drawn || player->list().property("count").toInt() > 0; });
        while (!drawn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // The first start in the process is the one a user has; on a busy machine the GUI thread's own
        // CPU time tells its work apart from the time other programs took from it.
        if (std::exchange(first, false)) {
            state.counters["first_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            state.counters["first_cpu_ms"] = guiThreadCpuMilliseconds() - cpuAtStart;
        }
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstRows)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state)
{
    const TenThousandItems library;
    const Player player;
    player.frame();
    const qreal bottom = player.list().property("contentHeight").toReal() - player.list().height();
    qreal y = 0;
    std::vector<double> frames;
    std::vector<double> cpu;
    for (auto _ : state) {
        y = y + scrollPerFrame > bottom ? 0 : y + scrollPerFrame;
        player.list().setProperty("contentY", y);
        const double cpuAtStart = guiThreadCpuMilliseconds();
        const auto took = player.frame();
        cpu.push_back(guiThreadCpuMilliseconds() - cpuAtStart);
        frames.push_back(took.count() * 1e3);
        state.SetIterationTime(took.count());
        // Thumbnails come back from their threads between frames, as they do while the user scrolls.
        QCoreApplication::processEvents();
    }
    std::ranges::sort(frames);
    std::ranges::sort(cpu);
    state.counters["longest_ms"] = frames.back();
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["longest_cpu_ms"] = cpu.back();
}
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_FilterChangeToFrame(benchmark::State& state)
{
    const TenThousandItems library;
    const Player player;
    player.frame();
    bool audio = false;
    for (auto _ : state) {
        audio = !audio;
        QElapsedTimer timer;
        timer.start();
        player.libraryScreenModel().setFilter(audio ? zivo::LibraryFilter::audio : zivo::LibraryFilter::all);
        player.window().grabWindow();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_FilterChangeToFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// A thousand songs handed to the running player at once, as "Open with" on a selection hands them.
constexpr int handedSongs = 1'000;
constexpr int largeLibraryItems = 40'000;

// The songs to hand over and the stored library of 40,000 songs, all hard links to one short song; the library
// is stored anew before each start, so that every hand-over adds all of its songs.
class HandOverFiles {
public:
    explicit HandOverFiles(const QString& song)
    {
        QDir().mkpath(m_folders.dataFolder());
        QDir().mkpath(m_root.filePath(u"library"_qs));
        QDir().mkpath(m_root.filePath(u"selection"_qs));
        for (int index = 0; index < handedSongs; ++index) {
            const QString path = m_root.filePath(u"selection/Song %1.mp3"_qs.arg(index));
            ::link(QFile::encodeName(song).constData(), QFile::encodeName(path).constData());
            m_handed.append(QUrl::fromLocalFile(path));
        }
        QList<zivo::MediaItem> items;
        items.reserve(largeLibraryItems);
        for (int index = 0; index < largeLibraryItems; ++index) {
            const QString name = u"Track %1.mp3"_qs.arg(index);
            const QString path = m_root.filePath(u"library/"_qs + name);
            ::link(QFile::encodeName(song).constData(), QFile::encodeName(path).constData());
            items.append({QUuid::createUuid(), name, zivo::MediaKind::audio, zivo::bookmarks::createBookmark(path),
                          std::nullopt, 800'000'000.0 + index});
        }
        m_largeLibrary = zivo::encodeItems(items).value_or(QByteArray());
    }

    const QList<QUrl>& handed() const { return m_handed; }
    bool ready() const { return m_handed.size() == handedSongs && !m_largeLibrary.isEmpty(); }

    // The stored library the next start reads: the large one, or none.
    void store(bool large) const
    {
        const QString path = QDir(m_folders.dataFolder()).filePath(u"library.json"_qs);
        QFile::remove(path);
        QFile::remove(QDir(m_folders.dataFolder()).filePath(u"playlists.json"_qs));
        if (large) {
            QFile stored(path);
            stored.open(QIODevice::WriteOnly);
            stored.write(m_largeLibrary);
        }
    }

private:
    zivo::test::UserFolders m_folders;
    QTemporaryDir m_root;
    QList<QUrl> m_handed;
    QByteArray m_largeLibrary;
};

// The player started over the stored library with its main window drawn, then the songs handed over: the GUI
// thread's processor time for the hand-over and the events it left behind. Nothing when the songs did not all
// join the library.
std::optional<double> handOverCpuMilliseconds(const HandOverFiles& files, bool large)
{
    files.store(large);
    const auto app = std::make_unique<zivo::ZIVOPlayerApp>(std::make_unique<zivo::test::TestOutput>(1));
    app->windows().launch();
    auto* window = qobject_cast<QQuickWindow*>(app->windows().window(u"main"_qs));
    if (!window)
        return std::nullopt;
    window->grabWindow();
    QCoreApplication::processEvents();
    const qsizetype before = app->library().items().size();

    const double start = guiThreadCpuMilliseconds();
    app->navigator().openURLs(files.handed());
    QCoreApplication::processEvents();
    const double took = guiThreadCpuMilliseconds() - start;

    if (app->library().items().size() != before + handedSongs)
        return std::nullopt;
    app->library().flush();
    return took;
}

void BM_HandOverOfAThousandSongs(benchmark::State& state)
{
    const auto song = zivo::bench::mediaFile(state, "tone.mp3");
    if (!song)
        return;
    const HandOverFiles files(*song);
    if (!zivo::bench::ensure(state, files.ready(), "the songs and the stored library are made"))
        return;
    double emptyCpu = 0;
    double largeCpu = 0;
    for (auto _ : state) {
        const auto intoEmpty = handOverCpuMilliseconds(files, false);
        const auto intoLarge = handOverCpuMilliseconds(files, true);
        if (!zivo::bench::ensure(state, intoEmpty && intoLarge, "every handed song joins the library"))
            break;
        emptyCpu += *intoEmpty;
        largeCpu += *intoLarge;
        state.SetIterationTime((*intoEmpty + *intoLarge) / 1e3);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["empty_gui_cpu_ms"] = emptyCpu / runs;
    state.counters["40k_gui_cpu_ms"] = largeCpu / runs;
    state.counters["40k_to_empty"] = largeCpu / emptyCpu;
}
BENCHMARK(BM_HandOverOfAThousandSongs)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Frames drawn as the software renderer draws them, and no session bus: the desktop's media controls
// stay out of the figures.
struct SoftwareRendererWithoutBus {
    SoftwareRendererWithoutBus()
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
};

} // namespace

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarksInApplication<QGuiApplication, SoftwareRendererWithoutBus>(argc, argv);
}
