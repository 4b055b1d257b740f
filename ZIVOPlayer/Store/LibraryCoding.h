// The stored form of "library.json" and "playlists.json": a compact JSON array of records.
// Reading is strict: any element that does not decode makes the whole text unreadable.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Core/Playlist.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace zivo {

std::optional<QByteArray> encodeItems(const QList<MediaItem>& items);
std::optional<QList<MediaItem>> decodeItems(const QByteArray& text);

std::optional<QByteArray> encodePlaylists(const QList<Playlist>& playlists);
std::optional<QList<Playlist>> decodePlaylists(const QByteArray& text);

} // namespace zivo
