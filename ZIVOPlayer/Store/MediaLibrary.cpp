#include "ZIVOPlayer/Store/MediaLibrary.h"

#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Store/LibraryFile.h"
#include "ZIVOPlayer/Core/StandardFolders.h"

#include "platform/base/WorkQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>

namespace zivo {

namespace {

QString playlistsFilePath()
{
    const QString libraryFile = MediaLibrary::libraryFileURL().toLocalFile();
    if (libraryFile.isEmpty())
        return {};
    return QFileInfo(libraryFile).dir().filePath(QStringLiteral("playlists.json"));
}

struct LoadResult {
    bool wasRead = false;
    // A file that could not be read still lies there: saving must not overwrite it.
    bool isBlocked = false;
};

template <typename Record, typename Decode>
LoadResult load(const QString& path, Decode decode, QList<Record>& records)
{
    if (path.isEmpty())
        return {};
    LibraryFileContents contents = readLibraryFile(path);
    switch (contents.state) {
    case LibraryFileState::missing:
        return {};
    case LibraryFileState::refused:
        return {false, true};
    case LibraryFileState::read:
        if (auto decoded = decode(contents.bytes)) {
            records = std::move(*decoded);
            return {true, false};
        }
        break;
    case LibraryFileState::unreadable:
        break;
    }
    return {false, !setLibraryFileAside(path)};
}

// Only a search that finds no such name tells that a file is gone. A folder that cannot be searched, a link loop or
// a name too long for the system says nothing about the file.
bool isKnownAbsent(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

// The files in the order they are written: the items first, so that the playlists never name items not yet saved.
enum StoredFile : std::size_t { itemsFile, playlistsFile };

QString writablePath(const QString& path, const LoadResult& load)
{
    return load.isBlocked ? QString() : path;
}

// Whether a library file that the store set aside lies in the data folder: the items it holds are not known to be
// gone, whatever the library file read in its place holds.
bool hasSetAsideLibraryFile(const QString& itemsPath)
{
    const QFileInfo file(itemsPath);
    return !file.dir()
                .entryList({file.fileName() + QStringLiteral(".unreadable*")},
                           QDir::AllEntries | QDir::System | QDir::Hidden)
                .isEmpty();
}

} // namespace

MediaLibrary::MediaLibrary(QObject* parent)
    : QObject(parent)
{
    const QString itemsPath = libraryFileURL().toLocalFile();
    const LoadResult itemsLoad = load(itemsPath, decodeItems, m_items);
    m_itemsWereRead = itemsLoad.wasRead;
    const QString playlistsPath = playlistsFilePath();
    const LoadResult playlistsLoad = load(playlistsPath, decodePlaylists, m_playlists);
    if (!itemsPath.isEmpty()) {
        m_writer = std::make_unique<LibraryFileWriter>(
            std::vector{writablePath(itemsPath, itemsLoad), writablePath(playlistsPath, playlistsLoad)},
            [this](const QString& path, std::error_code error) { saveFailed(path, error); });
    }
    reconcile();
    connect(&m_folderProgressTimer, &QTimer::timeout, this, &MediaLibrary::showFolderProgress);
}

MediaLibrary::~MediaLibrary()
{
    m_stopWalks.request_stop();
    m_walker.reset();
}

void MediaLibrary::setPlaylists(const QList<Playlist>& playlists)
{
    m_playlists = playlists;
    emit playlistsChanged();
}

void MediaLibrary::setLastMessage(const QString& message)
{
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
    QDir().mkpath(*folder);
    return QUrl::fromLocalFile(QDir(*folder).filePath(QStringLiteral("library.json")));
}

void MediaLibrary::saveItems()
{
    // Every change saves: this is where a change from another thread would show.
    Q_ASSERT(QThread::currentThread() == thread());
    // The writer encodes its own share of the list: the GUI thread only hands it over.
    if (m_writer)
        m_writer->save(itemsFile, [items = m_items] { return encodeItems(items); });
}

void MediaLibrary::savePlaylists()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_writer)
        m_writer->save(playlistsFile, [playlists = m_playlists] { return encodePlaylists(playlists); });
}

void MediaLibrary::flush() const
{
    if (m_writer)
        m_writer->flush();
}

void MediaLibrary::saveFailed(const QString& path, std::error_code error)
{
    QMetaObject::invokeMethod(
        this,
        [this, file = QFileInfo(path).fileName(), error] {
            const QString reason = [&] {
                switch (error.value()) {
                case ENOSPC:
                case EDQUOT: return tr("the disk is full");
                case EFBIG: return tr("the file is larger than the system allows");
                case EROFS: return tr("the disk is read-only");
                case EACCES:
                case EPERM: return tr("permission was denied");
                default: return QString::fromStdString(error.message());
                }
            }();
            setLastMessage(tr("The library couldn't be saved: %1 (%2). The last saved library is kept, and saving "
                              "is tried again at the next change.")
                               .arg(reason, file));
        },
        Qt::QueuedConnection);
}

void MediaLibrary::reconcile()
{
    // Without a Documents folder no copy can be checked, so none is taken for gone: an unmounted or moved home
    // folder must not empty the library.
    if (const auto documents = documentsFolderPath(); documents && QFileInfo(*documents).isDir()) {
        const auto copyIsGone = [](const MediaItem& item) {
            if (!item.localName)
                return false;
            const auto location = item.resolvedURL();
            return !location || isKnownAbsent(location->toLocalFile());
        };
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
    if (m_playlists.isEmpty() || !m_itemsWereRead || hasSetAsideLibraryFile(libraryFileURL().toLocalFile()))
        return;
    ItemIDSet itemIDs;
    itemIDs.reserve(static_cast<std::size_t>(m_items.size()));
    for (const MediaItem& item : m_items)
        itemIDs.insert(item.id);
    bool pruned = false;
    for (Playlist& playlist : m_playlists)
        pruned |= playlist.itemIDs.removeIf([&itemIDs](const QUuid& id) { return !itemIDs.contains(id); }) > 0;
    if (pruned) {
        emit playlistsChanged();
        savePlaylists();
    }
}

} // namespace zivo
