// One file of the user's that the library knows, and how to find it again.
#pragma once

#include "ZIVOPlayer/Core/MediaKind.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace zivo {

struct MediaItem {
    QUuid id;
    QString displayName;
    MediaKind kind = MediaKind::audio;
    std::optional<QByteArray> bookmark;
    // A copy directly in the Documents folder; when present it locates the item instead of the bookmark.
    std::optional<QString> localName;
    // Seconds since 2001-01-01 00:00:00 UTC.
    double dateAdded = 0;

    // The file's location, or nothing when it cannot be found. Opens no security scope.
    std::optional<QUrl> resolvedURL() const;
    // The display name without its extension, cut as shownName cuts: the title screens and messages show.
    QString shownTitle() const;
    // The display name's extension, by nameWithoutExtension's rule, cut as shownName cuts; empty when it has none.
    QString shownExtension() const;

    // Names compare case-sensitively; texts differing only in Unicode normalization are equal.
    friend bool operator==(const MediaItem& lhs, const MediaItem& rhs);
};

size_t qHash(const MediaItem& item, size_t seed = 0);

// A file name without its extension, from the last dot on; a leading dot starts none (".mkv" stays).
QString nameWithoutExtension(const QString& fileName);

} // namespace zivo

// Moved in memory as it is: a library's list of items grows without copying each item.
Q_DECLARE_TYPEINFO(zivo::MediaItem, Q_RELOCATABLE_TYPE);
