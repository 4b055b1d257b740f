// Finding and clicking what a window shows, for the screen tests and the screenshots: by object name,
// through delegates, menus and dialogs alike.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QString>

#include <functional>

namespace zivo::test {

// Everything below `root`: the items it draws (menus and dialogs draw in the window's overlay) and
// the objects it owns, such as the menus and dialogs themselves.
inline QList<QObject*> objectsBelow(QObject* root)
{
    QList<QObject*> found;
    QSet<QObject*> seen{root};
    const std::function<void(QObject*)> visit = [&](QObject* object) {
        if (!object || seen.contains(object))
            return;
        seen.insert(object);
        found.append(object);
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            // A popup's item belongs to the popup, which is no item.
            if (!qobject_cast<QQuickItem*>(item->parent()))
                visit(item->parent());
            for (QQuickItem* child : item->childItems())
                visit(child);
        }
        for (QObject* child : object->children())
            visit(child);
    };
    for (QObject* child : root->children())
        visit(child);
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems())
            visit(child);
    }
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        visit(window->contentItem());
    return found;
}

// The object of that name below `below`, among its children or the items it shows (those a Repeater,
// a Loader or a StackView made have no parent object), visible or not; null when there is none.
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

// The first visible object of that name below `root`, or null.
template <typename T = QQuickItem>
T* shownObject(QObject* root, const QString& name)
{
    for (QObject* object : objectsBelow(root)) {
        if (object->objectName() == name && object->property("visible").toBool()) {
            if (auto* found = qobject_cast<T*>(object))
                return found;
        }
    }
    return nullptr;
}

// Presses and releases a mouse button in the middle of the item.
inline void clickItem(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window->mapToGlobal(centre);
    // A tap handler takes press and release as a tap only by their times: events without one are no tap.
    static quint64 timestamp = 0;
    timestamp += 1000;
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, button, button, {}, QPointingDevice::primaryPointingDevice());
    press.setTimestamp(timestamp);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, button, {}, {}, QPointingDevice::primaryPointingDevice());
    release.setTimestamp(timestamp + 10);
    QCoreApplication::sendEvent(window, &release);
    QCoreApplication::processEvents();
}

} // namespace zivo::test
