// Loading, saving and importing at the sizes a large personal library reaches; decoding and encoding beside Qt's
// own JSON reader and writer.
#include "platform/bookmarks/Bookmark.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "bench/support/GuiBenchmarks.h"
#include "tests/library/CollidingItemIDs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

namespace zivo {
namespace {

// A data folder, a Documents folder and a folder of user files, used through the environment.
class LibraryFolders {
public:
    LibraryFolders()
    {
        QDir().mkpath(userPath(QString()));
        qputenv("ZIVO_DATA_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
        qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("documents"))));
    }

    QString dataPath(const QString& name) const { return m_root.filePath(QStringLiteral("data/") + name); }
    QString userPath(const QString& name) const { return m_root.filePath(QStringLiteral("user/") + name); }

    QList<QUrl> makeUserFiles(int count) const
    {
        QList<QUrl> urls;
        for (int index = 0; index < count; ++index) {
            const QString path = userPath(QStringLiteral("Track %1.mp3").arg(index));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("audio");
            urls.append(QUrl::fromLocalFile(path));
        }
        return urls;
    }

    void writeDataFile(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(dataPath(QString()));
        QFile file(dataPath(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

private:
    QTemporaryDir m_root;
};

// Items as the user's import makes them: each with a bookmark to a file.
QList<MediaItem> makeItems(const LibraryFolders& folders, int itemCount)
{
    const QByteArray bookmark = bookmarks::createBookmark(folders.makeUserFiles(1).first().toLocalFile()).value();
    QList<MediaItem> items;
    for (int index = 0; index < itemCount; ++index) {
        items.append(MediaItem{QUuid::createUuid(), QStringLiteral("Artist – Track %1.flac").arg(index),
                               index % 5 == 0 ? MediaKind::video : MediaKind::audio, bookmark, std::nullopt,
                               800'000'000.0 + index * 0.001});
    }
    return items;
}

void writeLargeLibrary(const LibraryFolders& folders, int itemCount, int playlistCount, int entriesPerPlaylist)
{
    const QList<MediaItem> items = makeItems(folders, itemCount);
    QList<Playlist> playlists;
    for (int index = 0; index < playlistCount; ++index) {
        Playlist playlist{QUuid::createUuid(), QStringLiteral("Playlist %1").arg(index), {}, 800'000'000.5};
        for (int entry = 0; entry < entriesPerPlaylist; ++entry)
            playlist.itemIDs.append(items[(index * entriesPerPlaylist + entry) % itemCount].id);
        playlists.append(playlist);
    }
    folders.writeDataFile(QStringLiteral("library.json"), encodeItems(items).value());
    folders.writeDataFile(QStringLiteral("playlists.json"), encodePlaylists(playlists).value());
}

void BM_ConstructLargeLibrary(benchmark::State& state)
{
    const LibraryFolders folders;
    writeLargeLibrary(folders, 10'000, 500, 20);
    for (auto _ : state) {
        MediaLibrary library;
        benchmark::DoNotOptimize(library.items().size());
    }
}
BENCHMARK(BM_ConstructLargeLibrary)->Unit(benchmark::kMillisecond);

// From the save to the file on disk: encoding, writing, syncing and renaming.
void BM_SaveLargeLibrary(benchmark::State& state)
{
    const LibraryFolders folders;
    writeLargeLibrary(folders, 10'000, 0, 0);
    MediaLibrary library;
    for (auto _ : state) {
        library.saveItems();
        library.flush();
    }
}
BENCHMARK(BM_SaveLargeLibrary)->Unit(benchmark::kMillisecond);

// The CPU time the process (or with CLOCK_THREAD_CPUTIME_ID the calling thread) spent while `work` ran: unlike the
// time on the clock, none of it is spent waiting for a core on a busy machine.
template <typename Work>
double cpuMilliseconds(Work work, clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    const auto now = [clock] {
        timespec time{};
        clock_gettime(clock, &time);
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
    };
    const double start = now();
    work();
    return now() - start;
}

// Two kinds of work, one beside the other in every iteration, each returning its CPU time: reports both means and
// the second's ratio to the first.
template <typename First, typename Second>
void compareCpuTimes(benchmark::State& state, First first, Second second, const char* firstName,
                     const char* secondName, const char* ratioName)
{
    double firstCpu = 0;
    double secondCpu = 0;
    for (auto _ : state) {
        const double firstRun = first();
        const double secondRun = second();
        firstCpu += firstRun;
        secondCpu += secondRun;
        state.SetIterationTime((firstRun + secondRun) / 1e3);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters[firstName] = firstCpu / runs;
    state.counters[secondName] = secondCpu / runs;
    state.counters[ratioName] = secondCpu / firstCpu;
}

// The items through Qt's writer: a document of the same records and its compact text. The pass that would escape "/"
// as the stored form has it is left out, so the baseline is, if anything, too fast.
QByteArray encodeItemsWithQt(const QList<MediaItem>& items)
{
    QJsonArray records;
    for (const MediaItem& item : items) {
        QJsonObject record{{QStringLiteral("id"), item.id.toString(QUuid::WithoutBraces).toUpper()},
                           {QStringLiteral("displayName"), item.displayName},
                           {QStringLiteral("kind"), rawValue(item.kind)},
                           {QStringLiteral("dateAdded"), item.dateAdded}};
        if (item.bookmark)
            record.insert(QStringLiteral("bookmark"), QString::fromLatin1(item.bookmark->toBase64()));
        if (item.localName)
            record.insert(QStringLiteral("localName"), *item.localName);
        records.append(record);
    }
    return QJsonDocument(records).toJson(QJsonDocument::Compact);
}

// The items through Qt's reader: the whole document, then each record's values taken into an item.
std::optional<QList<MediaItem>> decodeItemsWithQt(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isArray())
        return std::nullopt;
    const QJsonArray records = document.array();
    QList<MediaItem> items;
    items.reserve(records.size());
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QUuid id = QUuid::fromString(record.value(QLatin1StringView("id")).toString());
        const QJsonValue displayName = record.value(QLatin1StringView("displayName"));
        const auto kind = mediaKindFromRawValue(record.value(QLatin1StringView("kind")).toString());
        const QJsonValue dateAdded = record.value(QLatin1StringView("dateAdded"));
        if (id.isNull() || !displayName.isString() || !kind || !dateAdded.isDouble())
            return std::nullopt;
        MediaItem item{id, displayName.toString(), *kind, std::nullopt, std::nullopt, dateAdded.toDouble()};
        if (const QJsonValue bookmark = record.value(QLatin1StringView("bookmark")); bookmark.isString())
            item.bookmark = QByteArray::fromBase64(bookmark.toString().toLatin1());
        if (const QJsonValue localName = record.value(QLatin1StringView("localName")); localName.isString())
            item.localName = localName.toString();
        items.append(std::move(item));
    }
    return items;
}

// The store's coding beside Qt's doing the same work: "qt_to_zivo" is how many times as much CPU time Qt's takes.
template <typename Ours, typename Qts>
void compareWithQt(benchmark::State& state, Ours ours, Qts qts)
{
    compareCpuTimes(
        state, [&] { return cpuMilliseconds(ours); }, [&] { return cpuMilliseconds(qts); }, "zivo_cpu_ms",
        "qt_cpu_ms", "qt_to_zivo");
}

// The items of a large library as the store loads them.
QList<MediaItem> largeLibraryItems()
{
    const LibraryFolders folders;
    writeLargeLibrary(folders, 10'000, 0, 0);
    return MediaLibrary().items();
}

// Encoding a large library's items beside Qt's writer encoding the same records.
void BM_EncodeLargeLibrary(benchmark::State& state)
{
    const QList<MediaItem> items = largeLibraryItems();
    if (!bench::ensure(state, items.size() == 10'000 && decodeItems(encodeItemsWithQt(items)) == items,
                       "Qt's text reads back as the same items"))
        return;
    compareWithQt(
        state, [&] { benchmark::DoNotOptimize(encodeItems(items)); },
        [&] { benchmark::DoNotOptimize(encodeItemsWithQt(items)); });
}
BENCHMARK(BM_EncodeLargeLibrary)->UseManualTime()->Unit(benchmark::kMillisecond);

// Decoding a large library file beside Qt's reader taking the same items from it.
void BM_DecodeLargeLibrary(benchmark::State& state)
{
    const QList<MediaItem> items = largeLibraryItems();
    const QByteArray text = encodeItems(items).value();
    if (!bench::ensure(state, items.size() == 10'000 && decodeItems(text) == items && decodeItemsWithQt(text) == items,
                       "both readers read the same items"))
        return;
    compareWithQt(
        state, [&] { benchmark::DoNotOptimize(decodeItems(text)); },
        [&] { benchmark::DoNotOptimize(decodeItemsWithQt(text)); });
}
BENCHMARK(BM_DecodeLargeLibrary)->UseManualTime()->Unit(benchmark::kMillisecond);

// What an edit costs the GUI thread: 100 edits of a large library in a row, each saving the items, while the
// writer works behind them. The counter is the longest single stall.
void BM_GuiThreadStallPerEdit(benchmark::State& state)
{
    const LibraryFolders folders;
    writeLargeLibrary(folders, 10'000, 1, 10);
    MediaLibrary library;
    const QUuid playlist = library.playlists().first().id;
    double longest = 0;
    for (auto _ : state) {
        for (int edit = 0; edit < 100; ++edit) {
            const auto start = std::chrono::steady_clock::now();
            library.renamePlaylist(playlist, QStringLiteral("Playlist %1").arg(edit));
            library.saveItems();
            const std::chrono::duration<double, std::milli> stall = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, stall.count());
        }
        state.PauseTiming();
        library.flush();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_GuiThreadStallPerEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A library's items loaded by the store (its file read, decoded and reconciled) and encoded again, with the CPU time
// and the page faults each took; then the same file read and decoded by Qt's reader, and the items encoded by Qt's
// writer.
struct LoadAndEncode {
    double loadCpuMs = 0;
    double encodeCpuMs = 0;
    long loadFaults = 0;
    long encodeFaults = 0;
    double qtLoadCpuMs = 0;
    double qtEncodeCpuMs = 0;

    LoadAndEncode& operator+=(const LoadAndEncode& other)
    {
        loadCpuMs += other.loadCpuMs;
        encodeCpuMs += other.encodeCpuMs;
        loadFaults += other.loadFaults;
        encodeFaults += other.encodeFaults;
        qtLoadCpuMs += other.qtLoadCpuMs;
        qtEncodeCpuMs += other.qtEncodeCpuMs;
        return *this;
    }
    double total() const { return loadCpuMs + encodeCpuMs + qtLoadCpuMs + qtEncodeCpuMs; }
};

LoadAndEncode loadAndEncode(const LibraryFolders& folders, const QByteArray& text)
{
    folders.writeDataFile(QStringLiteral("library.json"), text);
    LoadAndEncode measured;
    std::optional<MediaLibrary> library;
    long faults = minorPageFaults();
    measured.loadCpuMs = cpuMilliseconds([&] { library.emplace(); });
    measured.loadFaults = minorPageFaults() - faults;
    faults = minorPageFaults();
    measured.encodeCpuMs = cpuMilliseconds([&] { benchmark::DoNotOptimize(encodeItems(library->items())); });
    measured.encodeFaults = minorPageFaults() - faults;
    measured.qtLoadCpuMs = cpuMilliseconds([&] {
        QFile file(folders.dataPath(QStringLiteral("library.json")));
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(decodeItemsWithQt(file.readAll()));
    });
    measured.qtEncodeCpuMs = cpuMilliseconds([&] { benchmark::DoNotOptimize(encodeItemsWithQt(library->items())); });
    return measured;
}

// A library of 100,000 items beside one of 10,000, loaded and encoded one next to the other in every iteration: the
// "growth" counters stay near 10 while loading and encoding are linear in the items. Qt's reader and writer grow on
// the same machine in the same run ("qt_..._growth"); "..._growth_to_qt" is the store's growth over Qt's. Where a
// page's first touch is dear, growth beyond 10 is mostly the 100,000 items' memory faulted in anew, while the
// 10,000 find what the runs before them freed ("..._faults" counters); each run uses again what the one before it
// freed, so the store's runs find more of it with Qt's beside them than alone.
void BM_LargeLibraryGrowth(benchmark::State& state)
{
    const LibraryFolders folders;
    const QByteArray smaller = encodeItems(makeItems(folders, 10'000)).value();
    const QByteArray larger = encodeItems(makeItems(folders, 100'000)).value();
    LoadAndEncode small;
    LoadAndEncode large;
    for (auto _ : state) {
        const LoadAndEncode smallRun = loadAndEncode(folders, smaller);
        const LoadAndEncode largeRun = loadAndEncode(folders, larger);
        small += smallRun;
        large += largeRun;
        state.SetIterationTime((smallRun.total() + largeRun.total()) / 1e3);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["load_10k_cpu_ms"] = small.loadCpuMs / runs;
    state.counters["load_100k_cpu_ms"] = large.loadCpuMs / runs;
    state.counters["load_growth"] = large.loadCpuMs / small.loadCpuMs;
    state.counters["encode_10k_cpu_ms"] = small.encodeCpuMs / runs;
    state.counters["encode_100k_cpu_ms"] = large.encodeCpuMs / runs;
    state.counters["encode_growth"] = large.encodeCpuMs / small.encodeCpuMs;
    state.counters["load_faults_growth"] = static_cast<double>(large.loadFaults) / static_cast<double>(std::max(1L, small.loadFaults));
    state.counters["encode_faults_growth"] =
        static_cast<double>(large.encodeFaults) / static_cast<double>(std::max(1L, small.encodeFaults));
    state.counters["load_100k_faults"] = static_cast<double>(large.loadFaults) / runs;
    state.counters["encode_100k_faults"] = static_cast<double>(large.encodeFaults) / runs;
    const double qtLoadGrowth = large.qtLoadCpuMs / small.qtLoadCpuMs;
    const double qtEncodeGrowth = large.qtEncodeCpuMs / small.qtEncodeCpuMs;
    state.counters["qt_load_growth"] = qtLoadGrowth;
    state.counters["qt_encode_growth"] = qtEncodeGrowth;
    state.counters["load_growth_to_qt"] = large.loadCpuMs / small.loadCpuMs / qtLoadGrowth;
    state.counters["encode_growth_to_qt"] = large.encodeCpuMs / small.encodeCpuMs / qtEncodeGrowth;
}
BENCHMARK(BM_LargeLibraryGrowth)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// What saving costs the GUI thread in a library of 100,000 items: an item removed in each of 20 edits in a row, the
// writer still busy with the saves before, each edit saving the items and the playlists. The edit's own work counts
// too; the counters are the mean and the longest edit, on the clock and in the GUI thread's CPU time.
void BM_GuiThreadPartOfSavesAt100k(benchmark::State& state)
{
    const LibraryFolders folders;
    writeLargeLibrary(folders, 100'000, 1, 10);
    MediaLibrary library;
    double total = 0;
    double longest = 0;
    double totalCpu = 0;
    double longestCpu = 0;
    int edits = 0;
    for (auto _ : state) {
        for (int edit = 0; edit < 20; ++edit) {
            const MediaItem removed = library.items().at(edit * 1'000);
            const auto start = std::chrono::steady_clock::now();
            const double cpu = cpuMilliseconds([&] { library.remove({removed}); }, CLOCK_THREAD_CPUTIME_ID);
            const std::chrono::duration<double, std::milli> stall = std::chrono::steady_clock::now() - start;
            total += stall.count();
            longest = std::max(longest, stall.count());
            totalCpu += cpu;
            longestCpu = std::max(longestCpu, cpu);
            ++edits;
        }
        state.PauseTiming();
        library.flush();
        state.ResumeTiming();
    }
    state.counters["mean_edit_ms"] = total / edits;
    state.counters["longest_edit_ms"] = longest;
    state.counters["mean_edit_cpu_ms"] = totalCpu / edits;
    state.counters["longest_edit_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_GuiThreadPartOfSavesAt100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two stored files of 80,000 items and one playlist of them all.
struct StoredLibrary {
    QByteArray items;
    QByteArray playlists;
};

StoredLibrary storedLibrary(QUuid (*itemID)(uint index))
{
    QList<MediaItem> items;
    Playlist playlist{QUuid::createUuid(), QStringLiteral("All"), {}, 1.0};
    for (uint index = 0; index < 80'000; ++index) {
        const QUuid id = itemID(index);
        items.append(MediaItem{id, QStringLiteral("Track %1.mp3").arg(index), MediaKind::audio, std::nullopt,
                               std::nullopt, 1.0});
        playlist.itemIDs.append(id);
    }
    return {encodeItems(items).value(), encodePlaylists({playlist}).value()};
}

// A start as the main window makes it: the store loads both files and prunes the playlists, then the library
// screen's state builds its rows. Returns the CPU time it took.
double startCpuMilliseconds(const LibraryFolders& folders, const StoredLibrary& stored)
{
    folders.writeDataFile(QStringLiteral("library.json"), stored.items);
    folders.writeDataFile(QStringLiteral("playlists.json"), stored.playlists);
    return cpuMilliseconds([] {
        MediaLibrary library;
        LibraryScreenModel libraryScreenModel;
        libraryScreenModel.setLibrary(&library);
        benchmark::DoNotOptimize(libraryScreenModel.visibleCount());
    });
}

// Ids that Qt's own hash of a UUID folds to one value beside random ones, each start measured next to the other:
// "crafted_to_random" stays near 1 while every container keyed by an item id hashes all of its bits.
void BM_StartWithCraftedIds(benchmark::State& state)
{
    const LibraryFolders folders;
    const StoredLibrary random = storedLibrary([](uint) { return QUuid::createUuid(); });
    const StoredLibrary crafted = storedLibrary(test::collidingItemID);
    compareCpuTimes(
        state, [&] { return startCpuMilliseconds(folders, random); },
        [&] { return startCpuMilliseconds(folders, crafted); }, "random_cpu_ms", "crafted_cpu_ms", "crafted_to_random");
}
BENCHMARK(BM_StartWithCraftedIds)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One record with this many keys the store does not know, as a start meets it.
QByteArray libraryWithUnknownKeys(int count)
{
    QByteArray text = R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","displayName":"a","kind":"audio","dateAdded":1)";
    for (int key = 0; key < count; ++key)
        text += ",\"unknown" + QByteArray::number(key) + "\":0";
    return text + "}]";
}

double storeStartCpuMilliseconds(const LibraryFolders& folders, const QByteArray& library)
{
    folders.writeDataFile(QStringLiteral("library.json"), library);
    return cpuMilliseconds([] {
        const MediaLibrary store;
        benchmark::DoNotOptimize(store.items().size());
    });
}

// A start with 80,000 unknown keys in one record beside one with 20,000: "growth" stays near 4 while skipping
// them is linear (a quadratic cost makes it 16).
void BM_StartWithUnknownKeys(benchmark::State& state)
{
    const LibraryFolders folders;
    const QByteArray fewer = libraryWithUnknownKeys(20'000);
    const QByteArray more = libraryWithUnknownKeys(80'000);
    compareCpuTimes(
        state, [&] { return storeStartCpuMilliseconds(folders, fewer); },
        [&] { return storeStartCpuMilliseconds(folders, more); }, "20k_keys_cpu_ms", "80k_keys_cpu_ms", "growth");
}
BENCHMARK(BM_StartWithUnknownKeys)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ImportNewFiles(benchmark::State& state)
{
    const LibraryFolders folders;
    const QList<QUrl> files = folders.makeUserFiles(1'000);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(folders.dataPath(QStringLiteral("library.json")));
        MediaLibrary library;
        state.ResumeTiming();
        benchmark::DoNotOptimize(library.importFiles(files));
    }
}
BENCHMARK(BM_ImportNewFiles)->Unit(benchmark::kMillisecond);

void BM_ImportFilesAlreadyInTheLibrary(benchmark::State& state)
{
    const LibraryFolders folders;
    const QList<QUrl> files = folders.makeUserFiles(1'000);
    MediaLibrary library;
    library.importFiles(files);
    for (auto _ : state)
        benchmark::DoNotOptimize(library.importFiles(files));
}
BENCHMARK(BM_ImportFilesAlreadyInTheLibrary)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zivo
