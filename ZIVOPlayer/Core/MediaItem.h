// One file of the user's that the library knows, and how to find it again.
#pragma once

#include "ZIVOPlayer/Core/MediaKind.h"

#include <QByteArray>
#include <QList>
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

// The items of that kind, in their order. A list of that kind alone is given back as it is: a large library's list
// is then shared, not copied.
QList<MediaItem> itemsOfKind(const QList<MediaItem>& items, MediaKind kind);

} // namespace zivo

// Its members hold no pointer into the item itself: a list of a large library grows and shifts by moving memory.
Q_DECLARE_TYPEINFO(zivo::MediaItem, Q_RELOCATABLE_TYPE);

namespace zivo {

// A file name without its extension, from the last dot on; a leading dot starts none (".mkv" stays).
QString nameWithoutExtension(const QString& fileName);

} // namespace zivo
