// Loading, saving and importing at the sizes a large personal library reaches.
#include "platform/bookmarks/Bookmark.h"
#include "ZIVOPlayer/Library/LibraryCoding.h"
#include "ZIVOPlayer/Library/MediaLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

void writeLargeLibrary(const LibraryFolders& folders, int itemCount, int playlistCount, int entriesPerPlaylist)
{
    const QByteArray bookmark = bookmarks::createBookmark(folders.makeUserFiles(1).first().toLocalFile()).value();
    QList<MediaItem> items;
    for (int index = 0; index < itemCount; ++index) {
        items.append(MediaItem{QUuid::createUuid(), QStringLiteral("Artist – Track %1.flac").arg(index),
                               index % 5 == 0 ? MediaKind::video : MediaKind::audio, bookmark, std::nullopt,
                               800'000'000.0 + index * 0.001});
    }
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

void BM_SaveLargeLibrary(benchmark::State& state)
{
    const LibraryFolders folders;
    writeLargeLibrary(folders, 10'000, 0, 0);
    MediaLibrary library;
    for (auto _ : state)
        library.saveItems();
}
BENCHMARK(BM_SaveLargeLibrary)->Unit(benchmark::kMillisecond);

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
