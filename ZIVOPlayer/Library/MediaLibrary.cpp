/*
 * Holds the items and playlists in memory and keeps them in "library.json" and "playlists.json" in
 * one data folder. Construction loads both files, then reconciles them: items whose local copy is
 * gone are dropped first, then playlist entries that name no remaining item. A file that cannot be
 * read or decoded is renamed aside; if that fails, saving to it is blocked. Saves belong on the
 * object's own thread.
 */
#include "ZIVOPlayer/Library/MediaLibrary.h"

#include "ZIVOPlayer/Library/LibraryCoding.h"
#include "ZIVOPlayer/Library/LibraryFile.h"
#include "ZIVOPlayer/Library/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

namespace zivo {

namespace {

QString playlistsFilePath()
{
    const QString libraryFile = MediaLibrary::libraryFileURL().toLocalFile();
    // The empty path of a missing data folder is passed on: load and save then do nothing.
    if (libraryFile.isEmpty())
        return {};
    return QFileInfo(libraryFile).dir().filePath(QStringLiteral("playlists.json"));
}

struct LoadResult {
    bool wasUnreadable = false;
    // The unreadable file is still in place: saving must not overwrite it.
    bool isBlocked = false;
};

// Fills `records` only when the file was read and decoded. A missing file counts as an empty
// library, not as an unreadable one.
template <typename Record, typename Decode>
LoadResult load(const QString& path, Decode decode, QList<Record>& records)
{
    if (path.isEmpty())
        return {};
    const LibraryFileContents contents = readLibraryFile(path);
    if (contents.state == LibraryFileState::missing)
        return {};
    if (contents.state == LibraryFileState::read) {
        if (auto decoded = decode(contents.bytes)) {
            records = std::move(*decoded);
            return {};
        }
    }
    // Failed reading and failed decoding both end here. Once the file is renamed, its path is free
    // and saving may go on.
    return {true, !setLibraryFileAside(path)};
}

template <typename Records, typename Encode>
void save(const QString& path, const Records& records, Encode encode)
{
    if (path.isEmpty())
        return;
    // A failed encoding writes nothing, so the file keeps its last text.
    if (const auto bytes = encode(records))
        writeLibraryFile(path, *bytes);
}

} // namespace

MediaLibrary::MediaLibrary(QObject* parent)
    : QObject(parent)
{
    const LoadResult itemsLoad = load(libraryFileURL().toLocalFile(), decodeItems, m_items);
    m_itemsFileWasUnreadable = itemsLoad.wasUnreadable;
    m_itemsFileBlocked = itemsLoad.isBlocked;
    m_playlistsFileBlocked = load(playlistsFilePath(), decodePlaylists, m_playlists).isBlocked;
    // Comes last, since pruning and saving depend on the flags set above.
    reconcile();
}

void MediaLibrary::setPlaylists(const QList<Playlist>& playlists)
{
    m_playlists = playlists;
    emit playlistsChanged();
}

void MediaLibrary::setLastMessage(const QString& message)
{
    // A null and an empty QString compare equal; the isNull test lets a change between them still
    // be signalled.
    if (message == m_lastMessage && message.isNull() == m_lastMessage.isNull())
        return;
    m_lastMessage = message;
    emit lastMessageChanged();
}

QUrl MediaLibrary::libraryFileURL()
{
    const auto folder = dataFolderPath();
    if (!folder)
        return {};
    // QSaveFile creates no missing folders, so the folder is made before any path in it is used.
    QDir().mkpath(*folder);
    return QUrl::fromLocalFile(QDir(*folder).filePath(QStringLiteral("library.json")));
}

void MediaLibrary::saveItems()
{
    // Every change saves: this is where a change from another thread would show.
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_itemsFileBlocked)
        return;
    save(libraryFileURL().toLocalFile(), m_items, encodeItems);
}

void MediaLibrary::savePlaylists()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_playlistsFileBlocked)
        return;
    save(playlistsFilePath(), m_playlists, encodePlaylists);
}

void MediaLibrary::reconcile()
{
    // Without a Documents folder no copy can be checked, so none is taken for gone.
    if (documentsFolderPath()) {
        const auto copyIsGone = [](const MediaItem& item) {
            if (!item.localName)
                return false;
            const auto location = item.resolvedURL();
            return !location || !QFileInfo::exists(location->toLocalFile());
        };
        // Tested first, so that an unchanged list causes neither a signal nor a write.
        if (std::any_of(m_items.cbegin(), m_items.cend(), copyIsGone)) {
            m_items.removeIf(copyIsGone);
            emit itemsChanged();
            saveItems();
        }
    }
    prunePlaylists();
}

void MediaLibrary::prunePlaylists()
{
    // Items lost to an unreadable "library.json" are not gone: their playlist entries stay.
    if (m_itemsFileWasUnreadable)
        return;
    QSet<QUuid> itemIDs;
    itemIDs.reserve(m_items.size());
    for (const MediaItem& item : m_items)
        itemIDs.insert(item.id);
    bool pruned = false;
    // `|=` evaluates its right side even when `pruned` is already true, so the playlists after the
    // first changed one are pruned too.
    for (Playlist& playlist : m_playlists)
        pruned |= playlist.itemIDs.removeIf([&itemIDs](const QUuid& id) { return !itemIDs.contains(id); }) > 0;
    if (pruned) {
        emit playlistsChanged();
        savePlaylists();
    }
}

} // namespace zivo
