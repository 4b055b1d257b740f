/*
 * Turns the engine's media type number into the enum and the enum into a text, with unknown as the
 * fallback both times.
 */
#include "Kordo/Media/MediaType.h"

namespace kordo {

MediaType mediaTypeFromEngine(int value)
{
    // The bound is the last enumerator, so playlist must stay last: 5 passes, 6 and -1 become
    // unknown.
    if (value < 0 || value > static_cast<int>(MediaType::playlist))
        return MediaType::unknown;
    return static_cast<MediaType>(value);
}

QString description(MediaType type)
{
    switch (type) {
    case MediaType::unknown:
        return QStringLiteral("unknown");
    case MediaType::file:
        return QStringLiteral("file");
    case MediaType::directory:
        return QStringLiteral("directory");
    case MediaType::disc:
        return QStringLiteral("disc");
    case MediaType::stream:
        return QStringLiteral("stream");
    case MediaType::playlist:
        return QStringLiteral("playlist");
    }
    return QStringLiteral("unknown");
}

} // namespace kordo
