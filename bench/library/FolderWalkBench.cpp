// A folder of 100,000 entries imported as a playlist: what the walk costs the GUI thread, and how fast it walks
// beside find(1) on the same tree.
#include "ZIVOPlayer/Store/FolderWalk.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"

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
        for (int folder = 0; folder < folders; ++folder) {
            const QByteArray path = QFile::encodeName(tree() + QStringLiteral("/folder %1").arg(folder));
            QDir().mkpath(QFile::decodeName(path));
            for (int file = 0; file < filesPerFolder; ++file) {
                const QByteArray name = path + "/file " + QByteArray::number(file) + (file % 100 == 0 ? ".mp3" : ".dat");
                ::close(::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
            }
        }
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
        bool finished = false;
        QObject::connect(&library, &MediaLibrary::folderImportFinished, [&finished] { finished = true; });
        std::optional<StallMeter> meter(std::in_place);
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        library.importFolderAsPlaylist(QUrl::fromLocalFile(tree.tree()));
        if (!bench::waitOrSkip(state, [&] { return finished; }, "the folder import", std::chrono::minutes(2)))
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
        if (!bench::ensure(state, found && found->size() == 1'000, "the walk finds the 1,000 audio files"))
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

} // namespace
} // namespace zivo

int main(int argc, char** argv)
{
    return zivo::bench::runBenchmarksInApplication<QCoreApplication>(argc, argv);
}
