// A folder of 100,000 entries imported as a playlist: what the walk costs the GUI thread, and how fast it walks
// beside find(1) on the same tree.
#include "ZIVOPlayer/Library/FolderWalk.h"
#include "ZIVOPlayer/Library/MediaLibrary.h"

#include "bench/support/ApplicationBenchmarks.h"
#include "bench/support/GuiBenchmarks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

#include <fcntl.h>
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

// The import of the folder, from the call to the playlist, while a timer on the GUI thread ticks every
// millisecond: the longest gap between two ticks is the longest the window could not answer.
void BM_FolderImportGuiStall(benchmark::State& state)
{
    const WalkedTree& tree = walkedTree();
    double longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tree.forgetLibrary();
        MediaLibrary library;
        bool finished = false;
        QObject::connect(&library, &MediaLibrary::folderImportFinished, [&finished] { finished = true; });
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        auto last = std::chrono::steady_clock::now();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = std::chrono::steady_clock::now();
            longestStall = std::max(longestStall, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        tick.start(1);
        state.ResumeTiming();
        library.importFolderAsPlaylist(QUrl::fromLocalFile(tree.tree()));
        if (!bench::waitOrSkip(state, [&] { return finished; }, "the folder import", std::chrono::minutes(2)))
            break;
        state.PauseTiming();
        if (!bench::ensure(state, library.playlists().size() == 1 && library.playlists().front().itemIDs.size() == 1'000,
                           "the playlist holds the 1,000 audio files"))
            break;
        library.flush();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_FolderImportGuiStall)->Unit(benchmark::kMillisecond)->Iterations(3);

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
