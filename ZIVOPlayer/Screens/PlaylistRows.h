// The rows of the library screen's playlists list: the playlists in the order the user finds them by
// name, each with its track count.
#pragma once

#include "ZIVOPlayer/Core/Playlist.h"
#include "ZIVOPlayer/Screens/RowsModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace zivo {

// The playlists sorted by name as a file browser sorts names; playlists of equal names keep their
// order. The stored list is not reordered.
QList<Playlist> playlistsByName(QList<Playlist> playlists);

class PlaylistRows : public zivo::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library screen makes its playlist rows")

public:
    enum Role { playlistIDRole = Qt::UserRole + 1, nameRole, trackCountRole };

    using RowsModel::RowsModel;

    const QList<Playlist>& playlists() const { return m_playlists; }
    // Takes the library's playlists in their stored order.
    void setPlaylists(const QList<Playlist>& playlists);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Playlist> m_playlists;
};

} // namespace zivo
