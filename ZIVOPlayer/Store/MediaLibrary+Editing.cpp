// Filtered views of the library, playlist editing and removal of items.
#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "ZIVOPlayer/Core/ListMove.h"

#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Store/ReferenceDate.h"
#include "ZIVOPlayer/Core/TextComparison.h"

#include <QFile>

namespace zivo {

namespace {

// Keeps the order and any repeats. Items of other kinds are dropped silently, which is how
// playlists made or extended here stay audio only.
QList<QUuid> audioItemIDs(const QList<MediaItem>& items)
{
    QList<QUuid> ids;
    for (const MediaItem& item : items) {
        if (item.kind == MediaKind::audio)
            ids.append(item.id);
    }
    return ids;
}

bool namesCopy(const MediaItem& item, const QString& localName)
{
    return item.localName && textEquals(*item.localName, localName);
}

} // namespace

// Null for an unknown id. The pointer leads into `m_playlists` and is good only until that list is
// next changed, so callers use it at once and do not keep it.
Playlist* MediaLibrary::playlist(const QUuid& playlistID)
{
    const auto found = std::find_if(m_playlists.begin(), m_playlists.end(),
                                    [&playlistID](const Playlist& playlist) { return playlist.id == playlistID; });
    return found == m_playlists.end() ? nullptr : &*found;
}

QList<MediaItem> MediaLibrary::items(std::optional<MediaKind> kind) const
{
    return kind ? itemsOfKind(m_items.list(), *kind) : m_items.list();
}

// Gives the entries in playlist order: an id listed twice yields its item twice, and an id without
// an item is skipped. The map is built once so that long playlists do not search the library for
// each entry.
QList<MediaItem> MediaLibrary::items(const Playlist& playlist) const
{
    const QList<MediaItem>& all = m_items.list();
    ItemIDMap<qsizetype> positionByID;
    positionByID.reserve(static_cast<std::size_t>(all.size()));
    // Of several items sharing an id the first in library order counts.
    for (qsizetype position = 0; position < all.size(); ++position)
        positionByID.try_emplace(all[position].id, position);
    QList<MediaItem> entries;
    for (const QUuid& id : playlist.itemIDs) {
        if (const auto found = positionByID.find(id); found != positionByID.end())
            entries.append(all[found->second]);
    }
    return entries;
}

// A playlist is made even when none of the items is audio; it is then empty.
Playlist MediaLibrary::createPlaylist(const QString& name, const QList<MediaItem>& items)
{
    QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        trimmed = tr("New Playlist");
    const Playlist created{QUuid::createUuid(), trimmed, audioItemIDs(items), referenceDateNow()};
    m_playlists.append(created);
    emit playlistsChanged();
    savePlaylists();
    return created;
}

// A name of nothing but spaces leaves the old one in place, unlike on creation, where a default
// name steps in.
void MediaLibrary::renamePlaylist(const QUuid& playlistID, const QString& name)
{
    const QString trimmed = name.trimmed();
    Playlist* renamed = playlist(playlistID);
    if (trimmed.isEmpty() || !renamed)
        return;
    renamed->name = trimmed;
    emit playlistsChanged();
    savePlaylists();
}

// Items already in the playlist are added once more; repeats are allowed.
void MediaLibrary::addItems(const QList<MediaItem>& items, const QUuid& playlistID)
{
    Playlist* target = playlist(playlistID);
    if (!target)
        return;
    target->itemIDs.append(audioItemIDs(items));
    emit playlistsChanged();
    savePlaylists();
}

void MediaLibrary::removeItems(const std::set<qsizetype>& offsets, const QUuid& playlistID)
{
    Playlist* target = playlist(playlistID);
    if (!target)
        return;
    // Positions count in the list as it was; those outside it name no entry and are ignored.
    for (auto offset = offsets.crbegin(); offset != offsets.crend(); ++offset) {
        // Goes from the highest position down so that the lower ones stay valid. Removing {1, 3}
        // from a, b, c, d takes d, then b, and leaves a, c; from the front, b's removal would move
        // d to 2 and position 3 would miss it.
        if (*offset >= 0 && *offset < target->itemIDs.size())
            target->itemIDs.removeAt(*offset);
    }
    emit playlistsChanged();
    savePlaylists();
}

void MediaLibrary::moveItems(const std::set<qsizetype>& offsets, qsizetype destination, const QUuid& playlistID)
{
    Playlist* target = playlist(playlistID);
    if (!target)
        return;
    target->itemIDs = movedList(target->itemIDs, offsets, destination);
    emit playlistsChanged();
    savePlaylists();
}

// The order matters: the items leave the list first, because the test for copies still in use
// looks at what remains there. Handlers of `itemsChanged` run before the playlists are cleared of
// the removed ids, and may still meet ids that have no item.
void MediaLibrary::remove(const QList<MediaItem>& items)
{
    if (items.isEmpty())
        return;
    ItemIDSet removedIDs;
    for (const MediaItem& item : items)
        removedIDs.insert(item.id);
    m_items.change([&removedIDs](QList<MediaItem>& list) {
        list.removeIf([&removedIDs](const MediaItem& item) { return removedIDs.contains(item.id); });
    });
    emit itemsChanged();

    // Only copies in the Documents folder are deleted, never the user's own files, and only when no
    // remaining item still names the copy.
    for (const MediaItem& item : items) {
        if (!item.localName)
            continue;
        // The list no longer holds the removed items, so an item does not count as a user of its
        // own copy.
        const bool stillNamed = std::ranges::any_of(m_items.list(), [&item](const MediaItem& remaining) {
            return namesCopy(remaining, *item.localName);
        });
        if (const auto copy = item.resolvedURL(); copy && !stillNamed)
            QFile::remove(copy->toLocalFile());
    }

    // Takes out each occurrence of a removed id, in every playlist.
    for (Playlist& playlist : m_playlists)
        playlist.itemIDs.removeIf([&removedIDs](const QUuid& id) { return removedIDs.contains(id); });
    emit playlistsChanged();
    saveItems();
    savePlaylists();
}

} // namespace zivo
