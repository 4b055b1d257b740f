// The rows of a track list (the queue, a playlist): one per entry, so an item listed twice gives two
// rows, each with its title and whether it is the player's current track.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zivo {

class TrackListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens get their track lists from their models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { itemRole = Qt::UserRole + 1, titleRole, isCurrentRole };

    using QAbstractListModel::QAbstractListModel;

    // Rows whose entries changed are made anew; otherwise only the current marks that moved change.
    void setTracks(const QList<MediaItem>& tracks, const std::function<bool(qsizetype row, const MediaItem&)>& isCurrent);
    const QList<MediaItem>& tracks() const { return m_tracks; }
    int count() const { return static_cast<int>(m_tracks.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<MediaItem> m_tracks;
    QList<bool> m_current;
};

} // namespace zivo
