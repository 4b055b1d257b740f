// Finds objects by name in a shown scene.
#pragma once

#include <QQuickItem>
#include <QString>

namespace zivo::test {

// The object of that name below `below`, among its children or the items it shows (those a Repeater,
// a Loader or a StackView made have no parent object); null when there is none.
inline QObject* findShown(QQuickItem* below, const QString& objectName)
{
    if (!below)
        return nullptr;
    if (QObject* child = below->findChild<QObject*>(objectName))
        return child;
    for (QQuickItem* item : below->childItems()) {
        if (item->objectName() == objectName)
            return item;
        if (QObject* found = findShown(item, objectName))
            return found;
    }
    return nullptr;
}

} // namespace zivo::test
