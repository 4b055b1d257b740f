// A list model whose rows a new list replaces at once, announced as the change it is: the rows both
// lists share at their start and at their end (by key) stay, a single row that changed place moves,
// the others between go and the new ones come, and rows that stay with new data say so. A view keeps
// the rows that stay and where it was scrolled, which a reset (every row made anew, at the top) loses.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>

namespace zivo {

// Known to QML only as what its list models are. They name it zivo::RowsModel: Qt's QML type registrar
// finds a base class by its full name alone.
class RowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // `key` gives a row's identity: a member pointer or a function of the row.
    template <typename Row, typename Key>
    void replaceRows(QList<Row>& rows, const QList<Row>& next, Key key);
};

template <typename Row, typename Key>
void RowsModel::replaceRows(QList<Row>& rows, const QList<Row>& next, Key key)
{
    const auto same = [&](const Row& one, const Row& other) { return std::invoke(key, one) == std::invoke(key, other); };
    const qsizetype shared = std::min(rows.size(), next.size());
    qsizetype head = 0;
    while (head < shared && same(rows[head], next[head]))
        ++head;
    qsizetype tail = 0;
    while (tail < shared - head && same(rows[rows.size() - 1 - tail], next[next.size() - 1 - tail]))
        ++tail;
    // Rows [head, head + removed) of the old list became rows [head, head + inserted) of the new one.
    qsizetype removed = rows.size() - head - tail;
    qsizetype inserted = next.size() - head - tail;

    // One row taken out of the changed rows and put back at their other end.
    const auto movedOne = [&](bool down) {
        if (removed != inserted || removed < 2)
            return false;
        for (qsizetype row = head; row < head + removed - 1; ++row) {
            if (!(down ? same(rows[row + 1], next[row]) : same(rows[row], next[row + 1])))
                return false;
        }
        const qsizetype end = head + removed - 1;
        return down ? same(rows[head], next[end]) : same(rows[end], next[head]);
    };
    const int first = static_cast<int>(head);
    const int last = static_cast<int>(head + removed - 1);
    if (movedOne(true)) {
        beginMoveRows({}, first, first, {}, last + 1);
        rows.move(head, head + removed - 1);
        endMoveRows();
    } else if (movedOne(false)) {
        beginMoveRows({}, last, last, {}, first);
        rows.move(head + removed - 1, head);
        endMoveRows();
    } else {
        // Rows just before the removed ones with the key of the last removed one cannot be told from
        // the removed ones: they go and come back too, so that the row the user removed (one swiped
        // away, say) is sure to go.
        while (removed > 0 && head > 0 && same(rows[head - 1], rows[head + removed - 1])) {
            --head;
            ++removed;
            ++inserted;
        }
        if (removed > 0) {
            beginRemoveRows({}, static_cast<int>(head), static_cast<int>(head + removed - 1));
            rows.remove(head, removed);
            endRemoveRows();
        }
        if (inserted > 0) {
            beginInsertRows({}, static_cast<int>(head), static_cast<int>(head + inserted - 1));
            rows = rows.first(head) + next.sliced(head, inserted) + rows.sliced(head);
            endInsertRows();
        }
    }

    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows[row] == next[row])
            continue;
        rows[row] = next[row];
        emit dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
    }
}

} // namespace zivo
