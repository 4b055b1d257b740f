#include "ZIVOPlayer/Screens/LibraryRows.h"

namespace zivo {

LibraryRows::LibraryRows(const ItemIDSet& selection, QObject* parent)
    : RowsModel(parent)
    , m_selection(selection)
{
}

void LibraryRows::setItems(const QList<MediaItem>& items)
{
    replaceRows(m_items, items, &MediaItem::id);
    m_rowByID.clear();
    m_rowByID.reserve(static_cast<std::size_t>(m_items.size()));
    for (int row = 0; row < m_items.size(); ++row)
        m_rowByID.insert_or_assign(m_items[row].id, row);
}

void LibraryRows::selectionChanged(const QList<QUuid>& itemIDs)
{
    for (const QUuid& id : itemIDs)
        rowsChanged(id, selectedRole);
}

void LibraryRows::setNowPlaying(const std::optional<QUuid>& currentItemID, bool isPlaying)
{
    if (currentItemID == m_currentItemID && isPlaying == m_isPlaying)
        return;
    const std::optional<QUuid> previous = std::exchange(m_currentItemID, currentItemID);
    m_isPlaying = isPlaying;
    if (previous)
        rowsChanged(*previous, markerRole);
    if (currentItemID && currentItemID != previous)
        rowsChanged(*currentItemID, markerRole);
}

void LibraryRows::rowsChanged(const QUuid& itemID, int role)
{
    const auto row = m_rowByID.find(itemID);
    if (row != m_rowByID.cend())
        emit dataChanged(index(row->second), index(row->second), {role});
}

int LibraryRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant LibraryRows::data(const QModelIndex& index, int role) const
{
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
    return extension.isEmpty() ? label : label + QStringLiteral(" · ") + extension;
}

QString LibraryRows::playingMarker(const MediaItem& item, const std::optional<QUuid>& currentItemID, bool isPlaying)
{
    if (currentItemID != item.id)
        return {};
    return isPlaying ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.fill");
}

} // namespace zivo
