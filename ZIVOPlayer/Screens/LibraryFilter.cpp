/*
 * Translates a filter to its text key and to a media kind, and a text back to its filter. The way
 * back compares against rawValue for each filter in allLibraryFilters, so a new filter has to join
 * that array as well as both switches.
 */
#include "ZIVOPlayer/Screens/LibraryFilter.h"

#include <QCoreApplication>
#include <QLatin1StringView>

namespace zivo {

// The raw values are the keys of the segment labels, which the library screen translates.
const char* rawValue(LibraryFilter filter)
{
    switch (filter) {
    case LibraryFilter::all:
        // QT_TRANSLATE_NOOP only marks the text for extraction and returns it unchanged, so the
        // key stays the same in every language.
        return QT_TRANSLATE_NOOP("zivo::LibraryScreenModel", "All");
    case LibraryFilter::audio:
        return QT_TRANSLATE_NOOP("zivo::LibraryScreenModel", "Audio");
    case LibraryFilter::video:
        return QT_TRANSLATE_NOOP("zivo::LibraryScreenModel", "Video");
    case LibraryFilter::photos:
        return QT_TRANSLATE_NOOP("zivo::LibraryScreenModel", "Photos");
    case LibraryFilter::playlists:
        return QT_TRANSLATE_NOOP("zivo::LibraryScreenModel", "Playlists");
    }
    Q_UNREACHABLE();
}

std::optional<LibraryFilter> libraryFilterFromRawValue(QStringView text)
{
    for (const LibraryFilter filter : allLibraryFilters) {
        // The comparison is case-sensitive: "Audio" matches, "audio" does not.
        if (text == QLatin1StringView(rawValue(filter)))
            return filter;
    }
    return std::nullopt;
}

std::optional<MediaKind> kind(LibraryFilter filter)
{
    switch (filter) {
    case LibraryFilter::audio:
        return MediaKind::audio;
    case LibraryFilter::video:
        return MediaKind::video;
    case LibraryFilter::photos:
        return MediaKind::image;
    case LibraryFilter::all:
    case LibraryFilter::playlists:
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

} // namespace zivo
