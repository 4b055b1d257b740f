/*
 * Holds tracks with a current mark as rows for a view. Its owner hands over the whole list each
 * time, and replaceRows works out which rows changed.
 */
#include "ZIVOPlayer/Screens/TrackListModel.h"

namespace zivo {

void TrackListModel::setTracks(const QList<MediaItem>& tracks,
                               const std::function<bool(qsizetype row, const MediaItem&)>& isCurrent)
{
    QList<Row> rows;
    rows.reserve(tracks.size());
    for (qsizetype row = 0; row < tracks.size(); ++row)
        rows.append({tracks[row], isCurrent(row, tracks[row])});
    // Taken before replaceRows overwrites m_rows; the signal follows afterwards, so its handlers
    // read the new count.
    const bool countChanges = rows.size() != m_rows.size();
    // The mark is no part of the key: when the current track goes from row 2 to row 3, both rows
    // stay and only report new data.
    replaceRows(m_rows, rows, [](const Row& row) { return row.track.id; });
    if (countChanges)
        emit countChanged();
}

QList<MediaItem> TrackListModel::tracks() const
{
    QList<MediaItem> tracks;
    tracks.reserve(m_rows.size());
    for (const Row& row : m_rows)
        tracks.append(row.track);
    return tracks;
}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case itemRole:
        return QVariant::fromValue(row.track);
    case titleRole:
        return row.track.shownTitle();
    case isCurrentRole:
        return row.current;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    return {{itemRole, "item"}, {titleRole, "title"}, {isCurrentRole, "isCurrent"}};
}

} // namespace zivo
