/*
 * Sorts a copy of the playlists by name and serves them to a view as rows. Each new list goes
 * through replaceRows, so the view hears of the differences instead of a reset.
 */
#include "ZIVOPlayer/Screens/PlaylistRows.h"

#include "ZIVOPlayer/Core/ShownName.h"
#include "ZIVOPlayer/Core/TextComparison.h"

namespace zivo {

QList<Playlist> playlistsByName(QList<Playlist> playlists)
{
    sortLikeFileBrowser(playlists, &Playlist::name);
    return playlists;
}

void PlaylistRows::setPlaylists(const QList<Playlist>& playlists)
{
    // Rows are matched by id, so a rename that changes the order is a move: if A of A, B, C
    // becomes D, its row goes from 0 to 2.
    replaceRows(m_playlists, playlistsByName(playlists), &Playlist::id);
}

int PlaylistRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_playlists.size());
}

QVariant PlaylistRows::data(const QModelIndex& index, int role) const
{
    // Past this check the row is a valid position in m_playlists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Playlist& playlist = m_playlists[index.row()];
    switch (role) {
    case playlistIDRole:
        return QVariant::fromValue(playlist.id);
    case nameRole:
        return shownName(playlist.name);
    case trackCountRole:
        return static_cast<int>(playlist.itemIDs.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> PlaylistRows::roleNames() const
{
    return {{playlistIDRole, "playlistID"}, {nameRole, "name"}, {trackCountRole, "trackCount"}};
}

} // namespace zivo
