/*
 * Equality and hashing of playlists. The hash takes the name in its comparisonForm because
 * textEquals ignores normalization, and equal playlists must hash alike.
 */
#include "ZIVOPlayer/Core/Playlist.h"

#include "ZIVOPlayer/Core/TextComparison.h"

namespace zivo {

bool operator==(const Playlist& lhs, const Playlist& rhs)
{
    return lhs.id == rhs.id && textEquals(lhs.name, rhs.name) && lhs.itemIDs == rhs.itemIDs
        && lhs.dateCreated == rhs.dateCreated;
}

size_t qHash(const Playlist& playlist, size_t seed)
{
    return qHashMulti(seed, playlist.id, comparisonForm(playlist.name), playlist.itemIDs.size(), playlist.itemIDs,
                      playlist.dateCreated);
}

} // namespace zivo
