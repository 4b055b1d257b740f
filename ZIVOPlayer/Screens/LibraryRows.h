// The rows of the library screen's item list: the items the filter shows, in library order, with the
// texts and marks each row draws. A row's texts are made when the row is drawn, so rows out of sight
// cost nothing in a large library.
#pragma once

#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Screens/RowsModel.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zivo {

class LibraryRows : public zivo::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library screen makes its rows")

public:
    enum Role {
        itemIDRole = Qt::UserRole + 1,
        // The zivo::MediaItem, for its thumbnail.
        itemRole,
        titleRole,
        subtitleRole,
        selectedRole,
        // The playing marker's symbol; empty on every row but the current track's.
        markerRole,
    };

    // Rows read whether they are selected from `selection`, which outlives them.
    explicit LibraryRows(const ItemIDSet& selection, QObject* parent = nullptr);

    const QList<MediaItem>& items() const { return m_items; }
    // Announced as the change it is, then the list is kept as given: the library's own list is shared, not copied.
    void setItems(QList<MediaItem> items);
    // `items` holds the rows' items, in their order, and new ones after them: rows are added for those.
    void extend(QList<MediaItem> items);
    // Redraws the selection marks of the rows of these items.
    void selectionChanged(const QList<QUuid>& itemIDs);
    void setNowPlaying(const std::optional<QUuid>& currentItemID, bool isPlaying);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The display name without its extension.
    static QString rowTitle(const MediaItem& item);
    // The kind's label, and after a middle dot the extension in capitals when the name has one.
    static QString rowSubtitle(const MediaItem& item);
    // "speaker.wave.2.fill" on the current track while it plays, "speaker.fill" while it is paused.
    static QString playingMarker(const MediaItem& item, const std::optional<QUuid>& currentItemID, bool isPlaying);

private:
    // Found by going through the rows, which holds no index of its own that a large library would have to fill.
    void rowsChanged(const ItemIDSet& itemIDs, int role);

    const ItemIDSet& m_selection;
    QList<MediaItem> m_items;
    std::optional<QUuid> m_currentItemID;
    bool m_isPlaying = false;
};

} // namespace zivo
