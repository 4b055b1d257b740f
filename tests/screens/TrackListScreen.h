// The rows of a screen's ReorderableList, by their place in the list, and what a screen reader hears
// of an item.
#pragma once

#include <QAccessible>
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

inline QString accessibleName(QQuickItem* item)
{
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace zivo::test
