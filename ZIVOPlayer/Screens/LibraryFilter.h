// The segments of the library screen: the items of one kind (or all of them), or the playlists.
#pragma once

#include "ZIVOPlayer/Core/MediaKind.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zivo {

enum class LibraryFilter { all, audio, video, photos, playlists };

// In the order the segments are shown.
inline constexpr std::array allLibraryFilters{LibraryFilter::all, LibraryFilter::audio, LibraryFilter::video,
                                              LibraryFilter::photos, LibraryFilter::playlists};

// "All", "Audio", "Video", "Photos" or "Playlists": the filter's identity and its label's text key.
const char* rawValue(LibraryFilter filter);

// Exactly one of the five raw values; any other text gives nothing.
std::optional<LibraryFilter> libraryFilterFromRawValue(QStringView text);

// The kind of item the filter shows; nothing for all items and for the playlists.
std::optional<MediaKind> kind(LibraryFilter filter);

} // namespace zivo
