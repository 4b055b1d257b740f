// The rows of a screen's ReorderableList, by their place in the list, what a screen reader hears of an
// item, and the rows of a track list's model.
#pragma once

#include "ZIVOPlayer/Screens/TrackListModel.h"

#include <QAccessible>
#include <QQuickItem>
#include <QStringList>

#include <map>

namespace zivo::test {

inline std::map<int, QQuickItem*> listRows(const QQuickItem* list)
{
    std::map<int, QQuickItem*> rows;
    const auto* content = list->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* child : content->childItems()) {
        const QVariant index = child->property("index");
        if (index.isValid() && child->property("deletable").isValid())
            rows[index.toInt()] = child;
    }
    return rows;
}

inline QString accessibleName(QQuickItem* item)
{
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Each row of the model: its track's file name, and " *" after it while the row is marked current.
inline QStringList trackRows(const TrackListModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        rows.append(index.data(TrackListModel::itemRole).value<MediaItem>().displayName
                    + (index.data(TrackListModel::isCurrentRole).toBool() ? QStringLiteral(" *") : QString()));
    }
    return rows;
}

} // namespace zivo::test
