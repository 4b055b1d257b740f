#include "ZIVOPlayer/Screens/TrackListModel.h"

namespace zivo {

void TrackListModel::setTracks(const QList<MediaItem>& tracks,
                               const std::function<bool(qsizetype row, const MediaItem&)>& isCurrent)
{
    QList<bool> current;
    for (qsizetype row = 0; row < tracks.size(); ++row)
        current.append(isCurrent(row, tracks[row]));
    if (tracks != m_tracks) {
        const bool countChanges = tracks.size() != m_tracks.size();
        beginResetModel();
        m_tracks = tracks;
        m_current = current;
        endResetModel();
        if (countChanges)
            emit countChanged();
        return;
    }
    for (qsizetype row = 0; row < current.size(); ++row) {
        if (current[row] == m_current[row])
            continue;
        m_current[row] = current[row];
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed, {isCurrentRole});
    }
}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MediaItem& track = m_tracks[index.row()];
    switch (role) {
    case itemRole:
        return QVariant::fromValue(track);
    case titleRole:
        return track.shownTitle();
    case isCurrentRole:
        return m_current[index.row()];
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    return {{itemRole, "item"}, {titleRole, "title"}, {isCurrentRole, "isCurrent"}};
}

} // namespace zivo
