/*
 * Sorts files into audio, video and image by extension, and converts the kinds to and from their
 * stored text. `classify` asks the MIME type database first and turns to the two extension tables
 * only when that yields no kind. The tables hold no image formats, so images are recognised by the
 * database alone.
 */
#include "ZIVOPlayer/Core/MediaKind.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace zivo {

namespace {

// Extensions the type database does not place in one of the three families.
const QSet<QString>& videoExtensions()
{
    // Entries are lower case and without the dot, as `classify` looks them up.
    static const QSet<QString> set{"mkv", "webm", "avi", "wmv",  "asf", "flv",  "f4v", "ts",   "m2ts",
                                   "mts", "mpg",  "mpeg", "mpe", "vob", "ogv",  "ogm", "rm",   "rmvb",
                                   "divx", "xvid", "3gp", "3g2", "mxf", "dv",   "y4m", "nsv",  "amv"};
    return set;
}

const QSet<QString>& audioExtensions()
{
    static const QSet<QString> set{"ogg", "oga", "opus", "spx", "wma", "ape", "wv",  "mka", "tta", "tak",
                                   "mpc", "mp2", "mp1",  "dsf", "dff", "amr", "awb", "ra",  "ac3", "eac3",
                                   "dts", "thd", "au",   "snd", "caf", "voc", "mod", "xm",  "it",  "s3m",
                                   "mtm", "umx", "sid",  "spc", "nsf", "gbs", "vgm", "mid", "midi"};
    return set;
}

// The type database files play lists under audio and video; they are lists of other files, not media.
bool isPlaylistType(const QMimeType& type)
{
    static const QSet<QString> playlists{"audio/x-mpegurl", "application/vnd.apple.mpegurl", "audio/x-scpls",
                                         "audio/x-ms-asx",  "audio/x-ms-wax",                "video/x-ms-wvx",
                                         "video/x-ms-wmx",  "application/xspf+xml"};
    return playlists.contains(type.name());
}

bool conformsTo(const QMimeType& type, QStringView family)
{
    if (type.name().startsWith(family))
        return true;
    // A type may belong to a family only through a parent, whose name then carries the prefix.
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(),
                       [family](const QString& ancestor) { return ancestor.startsWith(family); });
}

std::optional<MediaKind> kindOfType(const QString& extension)
{
    static const QMimeDatabase database;
    // Matching by extension needs only a name, so a made-up "file." stands in front and no file is
    // opened.
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    // The default type is what the database answers for an unknown extension, so it counts as no
    // answer.
    if (!type.isValid() || type.isDefault() || isPlaylistType(type))
        return std::nullopt;
    // The order decides for a type with ancestors in several families: audio wins over video,
    // video over image.
    if (conformsTo(type, u"audio/"))
        return MediaKind::audio;
    if (conformsTo(type, u"video/"))
        return MediaKind::video;
    if (conformsTo(type, u"image/"))
        return MediaKind::image;
    return std::nullopt;
}

} // namespace

QString rawValue(MediaKind kind)
{
    switch (kind) {
    case MediaKind::audio:
        return QStringLiteral("audio");
    case MediaKind::video:
        return QStringLiteral("video");
    case MediaKind::image:
        return QStringLiteral("image");
    }
    Q_UNREACHABLE();
}

std::optional<MediaKind> mediaKindFromRawValue(QStringView text)
{
    // Comparing with `rawValue` keeps both directions in agreement; a new kind needs an entry in
    // `allMediaKinds` to be read back.
    for (const MediaKind kind : allMediaKinds) {
        if (text == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

std::optional<MediaKind> classify(const QUrl& url)
{
    // Cleaning the path drops a trailing slash, which would otherwise leave the file name empty:
    // "/a/b.mp3/" gives "b.mp3".
    const QString name = QFileInfo(QDir::cleanPath(url.path())).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // "Clip.MKV" gives "mkv". Unlike in `nameWithoutExtension`, a leading dot counts here, so
    // ".mkv" also gives "mkv".
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (!extension.isEmpty()) {
        if (const auto kind = kindOfType(extension))
            return kind;
    }
    // Reached also by an empty extension, which is in neither table and so ends with no kind.
    if (videoExtensions().contains(extension))
        return MediaKind::video;
    if (audioExtensions().contains(extension))
        return MediaKind::audio;
    return std::nullopt;
}

size_t qHash(MediaKind kind, size_t seed) noexcept
{
    return ::qHash(rawValue(kind), seed);
}

} // namespace zivo
