// The single store of media items and playlists, and the only writer of "library.json" and
// "playlists.json". Lives on the GUI thread; every change is handed to the file's writer before the operation
// returns, and is on disk once the writer is idle (at the latest when the library is destroyed).
#pragma once

#include "ZIVOPlayer/Store/FolderWalk.h"
#include "ZIVOPlayer/Store/LibraryFileWriter.h"
#include "ZIVOPlayer/Store/SnapshotList.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Core/MediaKind.h"
#include "ZIVOPlayer/Core/Playlist.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <system_error>

namespace zivo::base {
class WorkQueue;
} // namespace zivo::base

namespace zivo {

class MediaLibrary : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shares one MediaLibrary")
    Q_PROPERTY(QList<zivo::MediaItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QList<zivo::Playlist> playlists READ playlists WRITE setPlaylists NOTIFY playlistsChanged)
    Q_PROPERTY(QString lastMessage READ lastMessage WRITE setLastMessage NOTIFY lastMessageChanged)
    Q_PROPERTY(QString folderProgress READ folderProgress NOTIFY folderProgressChanged)

public:
    // Loads both files and reconciles.
    explicit MediaLibrary(QObject* parent = nullptr);
    // Stops the folder walks and writes what is still waiting.
    ~MediaLibrary() override;

    const QList<MediaItem>& items() const { return m_items.list(); }
    const QList<Playlist>& playlists() const { return m_playlists; }
    // Deleting a playlist is done by the caller: it sets the shortened list and calls savePlaylists().
    void setPlaylists(const QList<Playlist>& playlists);
    // The last import result, localized; a null string means there is none.
    const QString& lastMessage() const { return m_lastMessage; }
    void setLastMessage(const QString& message);

    static QUrl libraryFileURL();

    void saveItems();
    void savePlaylists();
    // Waits until every change saved so far is on disk (or its write has failed).
    void flush() const;
    void reconcile();

    // Returns the number of items added.
    int importFiles(const QList<QUrl>& urls);
    // Walks the folder on a worker, one walk after the other, so the window stays responsive; the playlist is made
    // when the walk ends, and folderImportFinished tells whether one was.
    void importFolderAsPlaylist(const QUrl& folder);
    // Folders are walked, in the given order, while all files are imported in one go: one change of the items, one
    // save and one message for them all. Each folder becomes a playlist when its walk ends. Only local files count.
    // Returns the items of the files, in their order, whether new or in the library already; a file not taken has
    // none.
    QList<MediaItem> importURLs(const QList<QUrl>& urls);
    // The newest item of that very file: two files of one name in different folders are two items.
    std::optional<MediaItem> itemOfFile(const QUrl& url) const;
    // A directory path (ending in a slash), else what the file system says; false when it cannot tell.
    static bool isFolder(const QUrl& url);
    // While itemsChanged is emitted: whether the change only appended items.
    bool changeOnlyAppended() const { return m_changeOnlyAppended; }
    // What the running walk has found, once it has run for half a second; empty while no walk shows.
    const QString& folderProgress() const { return m_folderProgress; }
    // How the walks started after this open a folder (tests).
    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

    QList<MediaItem> items(std::optional<MediaKind> kind) const;
    QList<MediaItem> items(const Playlist& playlist) const;
    Playlist createPlaylist(const QString& name, const QList<MediaItem>& items);
    void renamePlaylist(const QUuid& playlistID, const QString& name);
    void addItems(const QList<MediaItem>& items, const QUuid& playlistID);
    void removeItems(const std::set<qsizetype>& offsets, const QUuid& playlistID);
    void moveItems(const std::set<qsizetype>& offsets, qsizetype destination, const QUuid& playlistID);
    void remove(const QList<MediaItem>& items);

signals:
    void itemsChanged();
    void playlistsChanged();
    void lastMessageChanged();
    void folderImportFinished(bool madePlaylist);
    void folderProgressChanged();

private:
    // The files in the order they are written: the items first, so that the playlists never name items not yet
    // saved, and the playlists as they were before a prune ahead of the pruned ones.
    enum StoredFile : std::size_t { itemsFile, playlistsBeforePruneFile, playlistsFile, storedFileCount };

    void prunePlaylists();
    Playlist* playlist(const QUuid& playlistID);
    struct FilesImport {
        int added = 0;
        QList<MediaItem> items;
    };
    FilesImport importFileList(const QList<QUrl>& urls);
    // Tells of a change that only appended items.
    void announceAppendedItems();

    // A walk's files matched against the library's items as they were: the playlist's entries, and the library's
    // items with the new ones after them.
    struct FolderMatch {
        std::optional<FolderWalkResult> walked;
        // A copy of the library's list, which shares its data until either changes.
        QList<MediaItem> matchedItems;
        QList<QUuid> entries;
        QList<MediaItem> items;
    };
    // Off the GUI thread: resolves every item's bookmark and makes the new items, so that the GUI thread neither
    // resolves nor allocates for them.
    static void matchFolderFiles(FolderMatch& match);
    // On the GUI thread: false, and nothing done, when the items changed since they were matched.
    bool finishFolderImport(FolderMatch& match);
    std::optional<Playlist> makeFolderPlaylist(const QString& folderName, FolderMatch& match);
    // The last path component; the root, which has none, is named for what it is.
    static QString folderName(const QUrl& folder);
    static QString leftOutSentences(const LeftOutAudioFiles& leftOut);
    void setFolderProgress(const QString& progress);
    void showFolderProgress();
    void save(StoredFile file, LibraryFileWriter::Encode encode);
    // False, and the user is told why, while something that could not be read lies under the file's name.
    bool isWritable(StoredFile file);
    // On the writer's thread: tells the user on the GUI thread of a failed write, and withdraws that once the file
    // is written.
    void reportSave(const QString& path, std::error_code error);
    void showSaveFailure(const QString& fileName, const QString& message);

    // The writer copies the items when it starts to write, so that the GUI thread changes them in place whatever
    // the writer does. Declared before the writer, which reads them until the last save is written.
    SnapshotList<MediaItem> m_items;
    QList<Playlist> m_playlists;
    QString m_lastMessage;
    bool m_changeOnlyAppended = false;
    // Only items read from "library.json" in this run prune playlists: a missing or unreadable file says nothing
    // about which items are gone.
    bool m_itemsWereRead = false;
    // No writer at all where the system offers no data folder.
    std::unique_ptr<LibraryFileWriter> m_writer;
    // The path of each file that could not be read and still lay under its name at the start (it was refused or
    // could not be set aside): it is never written over, and is written again once nothing lies there.
    std::array<QString, storedFileCount> m_heldFiles;
    // The text that last told of a failed save, and the file it was about: it goes once that file is written.
    QString m_unsavedFile;
    QString m_unsavedMessage;

    struct FolderImport {
        QString folderName;
        std::shared_ptr<const FolderWalkCounts> counts;
    };
    // The walks queued or running, in order; the first one runs.
    QList<FolderImport> m_folderImports;
    QString m_folderProgress;
    QTimer m_folderProgressTimer;
    FolderOpener m_openFolder = openFolder;
    std::stop_source m_stopWalks;
    // Made at the first folder import.
    std::unique_ptr<base::WorkQueue> m_walker;
};

} // namespace zivo
