// The rows of a screen's ReorderableList, by their place in the list.
#pragma once

#include <QQuickItem>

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

} // namespace zivo::test
