// A folder of 100,000 entries imported as a playlist: what the walk costs the GUI thread, and how fast it walks
// beside find(1) on the same tree; and what the end of a walk that finds 206,000 new songs costs the GUI thread.
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"
#include "ZIVOPlayer/Store/FolderWalk.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "platform/bookmarks/Bookmark.h"

#include "bench/support/ApplicationBenchmarks.h"
#include "bench/support/GuiBenchmarks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <optional>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace zivo {
namespace {

// Empty files in numbered folders below `tree`, every `songEvery`th of them an audio file.
void makeTree(const QString& tree, int folders, int filesPerFolder, int songEvery)
{
    for (int folder = 0; folder < folders; ++folder) {
        const QByteArray path = QFile::encodeName(tree + QStringLiteral("/folder %1").arg(folder));
        QDir().mkpath(QFile::decodeName(path));
        for (int file = 0; file < filesPerFolder; ++file) {
            const QByteArray name = path + "/file " + QByteArray::number(file) + (file % songEvery == 0 ? ".mp3" : ".dat");
            ::close(::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
    }
}

// 100 folders of 1,000 files each, one file in a hundred an audio file; the data and Documents folders beside it.
class WalkedTree {
public:
    static constexpr int folders = 100;
    static constexpr int filesPerFolder = 1'000;
    static constexpr int entries = folders * (filesPerFolder + 1);

    WalkedTree()
    {
        qputenv("ZIVO_DATA_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
        qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("documents"))));
        makeTree(tree(), folders, filesPerFolder, 100);
    }

    QString tree() const { return m_root.filePath(QStringLiteral("tree")); }

    void forgetLibrary() const
    {
        for (const char* name : {"data/library.json", "data/playlists.json"})
            QFile::remove(m_root.filePath(QString::fromLatin1(name)));
    }

private:
    QTemporaryDir m_root;
};

const WalkedTree& walkedTree()
{
    static const WalkedTree tree;
    return tree;
}

// The longest gap between two ticks of a timer on the GUI thread that ticks every millisecond: the longest the
// window could not answer. On a loaded machine that holds the time other processes had the processor too, so the
// GUI thread's own processor time between two ticks is counted beside it: the work that kept the window waiting.
class StallMeter {
public:
    StallMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            const double cpu = threadCpuMilliseconds();
            m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
            m_longestWork = std::max(m_longestWork, cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
        m_last = std::chrono::steady_clock::now();
        m_lastCpu = threadCpuMilliseconds();
        m_tick.start(1);
    }

    double longest() const { return m_longest; }
    double longestWork() const { return m_longestWork; }

private:
    static double threadCpuMilliseconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    QTimer m_tick;
    std::chrono::steady_clock::time_point m_last;
    double m_lastCpu = 0;
    double m_longest = 0;
    double m_longestWork = 0;
};

// Imports the folder as a playlist and runs the event loop until the import has ended; false, the benchmark ended,
// at the deadline.
bool importFolder(benchmark::State& state, MediaLibrary& library, const QString& folder, std::chrono::minutes deadline)
{
    bool finished = false;
    QObject::connect(&library, &MediaLibrary::folderImportFinished, [&finished] { finished = true; });
    library.importFolderAsPlaylist(QUrl::fromLocalFile(folder));
    return bench::waitOrSkip(state, [&] { return finished; }, "the folder import", deadline);
}

// The import of the folder, from the call to the playlist. Beside it, the same timer on an idle GUI thread for as
// long: what the machine's load alone makes of it.
void BM_FolderImportGuiStall(benchmark::State& state)
{
    const WalkedTree& tree = walkedTree();
    double longestStall = 0;
    double longestWork = 0;
    double longestIdleStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tree.forgetLibrary();
        MediaLibrary library;
        std::optional<StallMeter> meter(std::in_place);
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        if (!importFolder(state, library, tree.tree(), std::chrono::minutes(2)))
            break;
        state.PauseTiming();
        longestStall = std::max(longestStall, meter->longest());
        longestWork = std::max(longestWork, meter->longestWork());
        const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        meter.emplace();
        bench::runFor(span);
        longestIdleStall = std::max(longestIdleStall, meter->longest());
        meter.reset();
        if (!bench::ensure(state, library.playlists().size() == 1 && library.playlists().front().itemIDs.size() == 1'000,
                           "the playlist holds the 1,000 audio files"))
            break;
        library.flush();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["longest_gui_cpu_between_ticks_ms"] = longestWork;
    state.counters["idle_longest_stall_ms"] = longestIdleStall;
}
BENCHMARK(BM_FolderImportGuiStall)->Unit(benchmark::kMillisecond)->Iterations(5);

// The walk alone and `find` on the same tree, alternately, with a warm cache: the rates of both in entries per
// second and the walk's rate as a fraction of find's.
void BM_WalkRateBesideFind(benchmark::State& state)
{
    const WalkedTree& tree = walkedTree();
    using Seconds = std::chrono::duration<double>;
    Seconds walking{};
    Seconds finding{};
    const auto runFind = [&] {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), {tree.tree()});
        return find.waitForFinished(-1) && find.exitCode() == 0;
    };
    if (!bench::ensure(state, runFind(), "find runs"))
        return;
    for (auto _ : state) {
        const auto walkStart = std::chrono::steady_clock::now();
        FolderWalkCounts counts;
        const auto found = audioFilesBelow(tree.tree(), std::stop_source().get_token(), counts);
        const auto walkEnd = std::chrono::steady_clock::now();
        if (!bench::ensure(state, found && found->files.size() == 1'000, "the walk finds the 1,000 audio files"))
            break;
        const bool findRan = runFind();
        const auto findEnd = std::chrono::steady_clock::now();
        if (!bench::ensure(state, findRan, "find runs"))
            break;
        walking += walkEnd - walkStart;
        finding += findEnd - walkEnd;
        state.SetIterationTime(Seconds(walkEnd - walkStart).count());
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["walk_entries_per_s"] = WalkedTree::entries * rounds / walking.count();
    state.counters["find_entries_per_s"] = WalkedTree::entries * rounds / finding.count();
    state.counters["walk_to_find_rate"] = finding.count() / walking.count();
}
BENCHMARK(BM_WalkRateBesideFind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 206 folders of 1,000 songs each: as many files as a walk of a whole system reads, and every one of them a song
// the library does not have yet. Beside it a stored library of 40,000 songs, every one resolved when the walk ends.
class HugeTree {
public:
    static constexpr int folders = 206;
    static constexpr int songsPerFolder = 1'000;
    static constexpr int songs = folders * songsPerFolder;
    static constexpr int libraryItems = 40'000;

    HugeTree()
    {
        qputenv("ZIVO_DATA_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
        qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("documents"))));
        makeTree(tree(), folders, songsPerFolder, 1);
        const QString stored = m_root.filePath(QStringLiteral("stored.mp3"));
        ::close(::open(QFile::encodeName(stored).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        const std::optional<QByteArray> bookmark = bookmarks::createBookmark(stored);
        QList<MediaItem> items;
        for (int index = 0; index < libraryItems; ++index)
            items.append({QUuid::createUuid(), QStringLiteral("Track %1.mp3").arg(index), MediaKind::audio, bookmark,
                          std::nullopt, 800'000'000.0 + index});
        m_library = encodeItems(items).value_or(QByteArray());
    }

    QString tree() const { return m_root.filePath(QStringLiteral("tree")); }

    // The stored library as it was before the walk.
    void storeLibrary() const
    {
        QDir().mkpath(m_root.filePath(QStringLiteral("data")));
        QFile::remove(m_root.filePath(QStringLiteral("data/playlists.json")));
        QFile file(m_root.filePath(QStringLiteral("data/library.json")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(m_library);
    }

private:
    QTemporaryDir m_root;
    QByteArray m_library;
};

// The GUI thread's longest stretch of work while the walk of the huge tree runs and ends, with the library screen's
// state following the library as the window's does (its rows take the new songs, then it shows the playlists): where
// the playlist of 206,000 new songs is made.
void BM_HugeWalkEndGuiStall(benchmark::State& state)
{
    const HugeTree tree;
    double longestStall = 0;
    double longestWork = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tree.storeLibrary();
        MediaLibrary library;
        LibraryScreenModel libraryScreenModel;
        libraryScreenModel.setLibrary(&library);
        std::optional<StallMeter> meter(std::in_place);
        state.ResumeTiming();
        if (!importFolder(state, library, tree.tree(), std::chrono::minutes(5)))
            break;
        state.PauseTiming();
        longestStall = std::max(longestStall, meter->longest());
        longestWork = std::max(longestWork, meter->longestWork());
        meter.reset();
        if (!bench::ensure(state,
                           library.playlists().size() == 1 && library.playlists().front().itemIDs.size() == HugeTree::songs
                               && library.items().size() == HugeTree::libraryItems + HugeTree::songs,
                           "the playlist holds every song, each a new item"))
            break;
        library.flush();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["longest_gui_cpu_between_ticks_ms"] = longestWork;
}
BENCHMARK(BM_HugeWalkEndGuiStall)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace zivo

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarksInApplication<QCoreApplication>(argc, argv);
}
