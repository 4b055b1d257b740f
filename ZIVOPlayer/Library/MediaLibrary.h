// The single store of media items and playlists, and the only writer of "library.json" and
// "playlists.json". Lives on the GUI thread; every change is saved before the operation returns.
#pragma once

#include "ZIVOPlayer/Library/MediaItem.h"
#include "ZIVOPlayer/Library/MediaKind.h"
#include "ZIVOPlayer/Library/Playlist.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <set>

namespace zivo {

class MediaLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<zivo::MediaItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QList<zivo::Playlist> playlists READ playlists WRITE setPlaylists NOTIFY playlistsChanged)
    Q_PROPERTY(QString lastMessage READ lastMessage WRITE setLastMessage NOTIFY lastMessageChanged)

public:
    // Loads both files and reconciles.
    explicit MediaLibrary(QObject* parent = nullptr);

    const QList<MediaItem>& items() const { return m_items; }
    const QList<Playlist>& playlists() const { return m_playlists; }
    // Deleting a playlist is done by the caller: it sets the shortened list and calls savePlaylists().
    void setPlaylists(const QList<Playlist>& playlists);
    // The last import result, localized; a null string means there is none.
    const QString& lastMessage() const { return m_lastMessage; }
    void setLastMessage(const QString& message);

    static QUrl libraryFileURL();

    void saveItems();
    void savePlaylists();
    void reconcile();

    // Returns the number of items added.
    int importFiles(const QList<QUrl>& urls);
    std::optional<Playlist> importFolderAsPlaylist(const QUrl& folder);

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

private:
    void prunePlaylists();
    Playlist* playlist(const QUuid& playlistID);

    QList<MediaItem> m_items;
    QList<Playlist> m_playlists;
    QString m_lastMessage;
    // Set when a stored file could not be read: its lists are not trusted for pruning, and a file
    // that could not be set aside is never overwritten.
    bool m_itemsFileWasUnreadable = false;
    bool m_itemsFileBlocked = false;
    bool m_playlistsFileBlocked = false;
};

} // namespace zivo
