#include "ZIVOPlayer/Store/MediaLibrary.h"

#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "ZIVOPlayer/Store/LibraryFile.h"
#include "ZIVOPlayer/Store/StoreLog.h"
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
        qCWarning(storeLog) << path << "is no regular file of at most 1 GiB: it is neither read nor written over";
        return {false, true};
    case LibraryFileState::read:
        if (auto decoded = decode(contents.bytes)) {
            records = std::move(*decoded);
            return {true, false};
        }
        qCWarning(storeLog) << path << "holds no library the store can read";
        break;
    case LibraryFileState::unreadable:
        qCWarning(storeLog) << path << "could not be read";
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
    const LoadResult itemsLoad =
        m_items.change([&itemsPath](QList<MediaItem>& list) { return load(itemsPath, decodeItems, list); });
    m_itemsWereRead = itemsLoad.wasRead;
    const QString playlistsPath = playlistsFilePath();
    const LoadResult playlistsLoad = load(playlistsPath, decodePlaylists, m_playlists);
    if (!itemsPath.isEmpty()) {
        if (itemsLoad.isBlocked)
            m_heldFiles[itemsFile] = itemsPath;
        if (playlistsLoad.isBlocked)
            m_heldFiles[playlistsFile] = playlistsPath;
        m_writer = std::make_unique<LibraryFileWriter>(
            std::vector{itemsPath, playlistsPath + QStringLiteral(".before-prune"), playlistsPath},
            [this](const QString& path, std::error_code error) { reportSave(path, error); });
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
    // Nothing of the list is held while the save waits, nor shared while it is written: the writer copies it.
    save(itemsFile, [&list = m_items] { return encodeItems(list.snapshot()); });
}

void MediaLibrary::savePlaylists()
{
    save(playlistsFile, [playlists = m_playlists] { return encodePlaylists(playlists); });
}

void MediaLibrary::save(StoredFile file, LibraryFileWriter::Encode encode)
{
    // Every change saves: this is where a change from another thread would show.
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_writer && isWritable(file))
        m_writer->save(file, std::move(encode));
}

void MediaLibrary::flush() const
{
    if (m_writer)
        m_writer->flush();
}

bool MediaLibrary::isWritable(StoredFile file)
{
    QString& held = m_heldFiles[file];
    if (held.isEmpty())
        return true;
    const auto obstacle = libraryFileObstacle(held);
    if (!obstacle) {
        held.clear();
        return true;
    }
    const QString reason = [&] {
        switch (*obstacle) {
        case LibraryFileObstacle::folder: return tr("a folder is in its place");
        case LibraryFileObstacle::notAFile: return tr("something other than a file is in its place");
        case LibraryFileObstacle::tooLarge: return tr("the file in its place is larger than 1 GiB");
        case LibraryFileObstacle::unreadable: break;
        }
        return tr("the file in its place couldn't be read or renamed");
    }();
    const QString fileName = QFileInfo(held).fileName();
    qCWarning(storeLog) << "Not saved:" << held << "is in the way";
    showSaveFailure(fileName, tr("The library couldn't be saved: %1 (%2). What is there is left untouched; once it "
                                 "has been moved away, the next change saves the library.")
                                  .arg(reason, fileName));
    return false;
}

void MediaLibrary::reportSave(const QString& path, std::error_code error)
{
    if (error)
        qCWarning(storeLog) << "Saving" << path << "failed:" << QString::fromStdString(error.message());
    QMetaObject::invokeMethod(
        this,
        [this, file = QFileInfo(path).fileName(), error] {
            if (!error) {
                if (file == m_unsavedFile && m_lastMessage == m_unsavedMessage) {
                    qCInfo(storeLog) << "Saved" << file << "after a failure";
                    setLastMessage(QString());
                }
                return;
            }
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
            showSaveFailure(file, tr("The library couldn't be saved: %1 (%2). The last saved library is kept, and "
                                     "saving is tried again at the next change.")
                                      .arg(reason, file));
        },
        Qt::QueuedConnection);
}

void MediaLibrary::showSaveFailure(const QString& fileName, const QString& message)
{
    m_unsavedFile = fileName;
    m_unsavedMessage = message;
    setLastMessage(message);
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
        if (std::ranges::any_of(m_items.list(), copyIsGone)) {
            m_items.change([&copyIsGone](QList<MediaItem>& list) { list.removeIf(copyIsGone); });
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
    itemIDs.reserve(static_cast<std::size_t>(m_items.list().size()));
    for (const MediaItem& item : m_items.list())
        itemIDs.insert(item.id);
    const QList<Playlist> before = m_playlists;
    bool pruned = false;
    for (Playlist& playlist : m_playlists)
        pruned |= playlist.itemIDs.removeIf([&itemIDs](const QUuid& id) { return !itemIDs.contains(id); }) > 0;
    if (pruned) {
        emit playlistsChanged();
        // A library file that was changed (or emptied) by hand takes the entries for good: the playlists as they
        // were are kept beside them, one prune back.
        save(playlistsBeforePruneFile, [before] { return encodePlaylists(before); });
        savePlaylists();
    }
}

} // namespace zivo
