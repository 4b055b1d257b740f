// The move of list rows: the entries at the given offsets, in their order, go before the entry that stood
// at the destination before the move, or to the end when the destination is the count. Offsets outside
// the list are ignored; a destination beyond either end means that end.
#pragma once

#include <QList>

#include <algorithm>
#include <set>

namespace zivo {

template <typename T>
QList<T> movedList(const QList<T>& entries, const std::set<qsizetype>& offsets, qsizetype destination)
{
    destination = std::clamp<qsizetype>(destination, 0, entries.size());
    QList<T> before;
    QList<T> moved;
    QList<T> after;
    for (qsizetype position = 0; position < entries.size(); ++position) {
        if (offsets.contains(position))
            moved.append(entries[position]);
        else if (position < destination)
            before.append(entries[position]);
        else
            after.append(entries[position]);
    }
    return before + moved + after;
}

} // namespace zivo
