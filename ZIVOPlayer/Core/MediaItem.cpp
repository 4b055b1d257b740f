/*
 * Finds an item's file, derives the names shown for it, and compares, hashes and filters items.
 * The location comes from the local name or else the bookmark. The name functions share
 * `extensionDot`, so title and extension split at the same place. Equality and hash both treat
 * texts by their normalized form and must change together.
 */
#include "ZIVOPlayer/Core/MediaItem.h"

#include "ZIVOPlayer/Core/ShownName.h"
#include "ZIVOPlayer/Core/StandardFolders.h"
#include "ZIVOPlayer/Core/TextComparison.h"

#include "platform/bookmarks/Bookmark.h"

#include <algorithm>
#include <iterator>

namespace zivo {

namespace {

// A local name comes from a stored file: only a plain file name may locate (and later delete) a copy.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

bool optionalTextEquals(const std::optional<QString>& lhs, const std::optional<QString>& rhs)
{
    // Two present texts compare by content; otherwise they are equal only if both are absent, so
    // an absent text differs from an empty one.
    if (lhs && rhs)
        return textEquals(*lhs, *rhs);
    return lhs.has_value() == rhs.has_value();
}

// Where the extension's dot stands; -1 when the name has none (a leading dot starts no extension).
qsizetype extensionDot(const QString& name)
{
    // "a.tar.gz" gives 5, the last dot; ".mkv" finds 0 and so gives -1.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

} // namespace

std::optional<QUrl> MediaItem::resolvedURL() const
{
    if (localName) {
        const auto documents = documentsFolderPath();
        // A local name that is refused ends the search: the bookmark is not tried in its place.
        if (!documents || !isPlainFileName(*localName))
            return std::nullopt;
        return QUrl::fromLocalFile(*documents + u'/' + *localName);
    }
    if (!bookmark)
        return std::nullopt;
    const auto resolution = bookmarks::resolveBookmark(*bookmark);
    if (!resolution)
        return std::nullopt;
    return QUrl::fromLocalFile(resolution->path);
}

QString MediaItem::shownTitle() const
{
    const qsizetype dot = extensionDot(displayName);
    return shownName(QStringView(displayName).first(dot < 0 ? displayName.size() : dot));
}

QString MediaItem::shownExtension() const
{
    const qsizetype dot = extensionDot(displayName);
    // For "song." the dot is at 4 and the slice from 5 is empty, the same answer as for no dot.
    return dot < 0 ? QString() : shownName(QStringView(displayName).sliced(dot + 1));
}

QString nameWithoutExtension(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

bool operator==(const MediaItem& lhs, const MediaItem& rhs)
{
    return lhs.id == rhs.id && textEquals(lhs.displayName, rhs.displayName) && lhs.kind == rhs.kind
        && lhs.bookmark == rhs.bookmark && optionalTextEquals(lhs.localName, rhs.localName)
        && lhs.dateAdded == rhs.dateAdded;
}

size_t qHash(const MediaItem& item, size_t seed)
{
    // Equal items must hash alike, hence the comparison forms. The presence flags keep an absent
    // bookmark or local name apart from an empty one.
    return qHashMulti(seed, item.id, comparisonForm(item.displayName), item.kind, item.bookmark.has_value(),
                      item.bookmark.value_or(QByteArray()), item.localName.has_value(),
                      comparisonForm(item.localName.value_or(QString())), item.dateAdded);
}

QList<MediaItem> itemsOfKind(const QList<MediaItem>& items, MediaKind kind)
{
    const auto isOfKind = [kind](const MediaItem& item) { return item.kind == kind; };
    const auto count = std::ranges::count_if(items, isOfKind);
    // Also taken by an empty list, where both numbers are 0.
    if (count == items.size())
        return items;
    QList<MediaItem> matching;
    matching.reserve(count);
    std::ranges::copy_if(items, std::back_inserter(matching), isOfKind);
    return matching;
}

} // namespace zivo
