// The rows of a track list (the queue, a playlist): one per entry, so an item listed twice gives two
// rows, each with its title and whether it is the player's current track.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Screens/RowsModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zivo {

class TrackListModel : public zivo::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens get their track lists from their models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { itemRole = Qt::UserRole + 1, titleRole, isCurrentRole };

    using RowsModel::RowsModel;

    void setTracks(const QList<MediaItem>& tracks, const std::function<bool(qsizetype row, const MediaItem&)>& isCurrent);
    QList<MediaItem> tracks() const;
    int count() const { return static_cast<int>(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Row {
        MediaItem track;
        bool current = false;

        bool operator==(const Row&) const = default;
    };

    QList<Row> m_rows;
};

} // namespace zivo
