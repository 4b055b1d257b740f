/*
 * Serves the library's items to a list view and tells it which rows and roles to redraw. The item
 * list and the playing state are held here, but the selection is a reference to a set owned
 * elsewhere. Whoever changes that set does so first and then calls selectionChanged, because views
 * read the marks anew through data when the signal arrives.
 */
#include "ZIVOPlayer/Screens/LibraryRows.h"

namespace zivo {

LibraryRows::LibraryRows(const ItemIDSet& selection, QObject* parent)
    : RowsModel(parent)
    , m_selection(selection)
{
}

void LibraryRows::setItems(QList<MediaItem> items)
{
    replaceRows(m_items, items, &MediaItem::id);
    m_items = std::move(items);
}

void LibraryRows::extend(QList<MediaItem> items)
{
    const auto first = static_cast<int>(m_items.size());
    // With no new items there is no row to announce, and an insertion whose last row lies before
    // its first would be invalid. The list is still taken over.
    if (items.size() == first) {
        m_items = std::move(items);
        return;
    }
    // Row numbers are inclusive: growing from 3 items to 5 announces rows 3 to 4. The list has to
    // be swapped between the begin and end calls.
    beginInsertRows({}, first, static_cast<int>(items.size()) - 1);
    m_items = std::move(items);
    endInsertRows();
}

void LibraryRows::selectionChanged(const QList<QUuid>& itemIDs)
{
    if (!itemIDs.isEmpty())
        rowsChanged(ItemIDSet(itemIDs.cbegin(), itemIDs.cend()), selectedRole);
}

void LibraryRows::setNowPlaying(const std::optional<QUuid>& currentItemID, bool isPlaying)
{
    if (currentItemID == m_currentItemID && isPlaying == m_isPlaying)
        return;
    // Both the old and the new track's rows are redrawn, so the old marker disappears. On a mere
    // pause both ids are the same and the set holds one. The new state is stored before any
    // signal, since data reads it.
    const std::optional<QUuid> previous = std::exchange(m_currentItemID, currentItemID);
    m_isPlaying = isPlaying;
    ItemIDSet changed;
    if (previous)
        changed.insert(*previous);
    if (currentItemID)
        changed.insert(*currentItemID);
    if (!changed.empty())
        rowsChanged(changed, markerRole);
}

void LibraryRows::rowsChanged(const ItemIDSet& itemIDs, int role)
{
    for (int row = 0; row < m_items.size(); ++row) {
        // Ids that match no row, such as a playing track the filter hides, emit nothing.
        if (itemIDs.contains(m_items.at(row).id))
            emit dataChanged(index(row), index(row), {role});
    }
}

int LibraryRows::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant LibraryRows::data(const QModelIndex& index, int role) const
{
    // This also turns away rows past the end and indexes of another model, so the lookup below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MediaItem& item = m_items[index.row()];
    switch (role) {
    case itemIDRole:
        return QVariant::fromValue(item.id);
    case itemRole:
        return QVariant::fromValue(item);
    case titleRole:
        return rowTitle(item);
    case subtitleRole:
        return rowSubtitle(item);
    case selectedRole:
        return m_selection.contains(item.id);
    case markerRole:
        return playingMarker(item, m_currentItemID, m_isPlaying);
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryRows::roleNames() const
{
    return {{itemIDRole, "itemID"},     {itemRole, "item"},         {titleRole, "title"},
            {subtitleRole, "subtitle"}, {selectedRole, "selected"}, {markerRole, "marker"}};
}

QString LibraryRows::rowTitle(const MediaItem& item)
{
    return item.shownTitle();
}

QString LibraryRows::rowSubtitle(const MediaItem& item)
{
    QString label;
    switch (item.kind) {
    case MediaKind::audio:
        label = tr("Audio");
        break;
    case MediaKind::video:
        label = tr("Video");
        break;
    case MediaKind::image:
        label = tr("Photo");
        break;
    }
    const QString extension = item.shownExtension().toUpper();
    // An "mkv" video reads "Video · MKV"; without an extension just "Video".
    return extension.isEmpty() ? label : label + QStringLiteral(" · ") + extension;
}

QString LibraryRows::playingMarker(const MediaItem& item, const std::optional<QUuid>& currentItemID, bool isPlaying)
{
    // An empty optional differs from every id, so no row is marked when there is no current track.
    if (currentItemID != item.id)
        return {};
    return isPlaying ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.fill");
}

} // namespace zivo
