// Makes its parent the owner of an object that Qt made without one, so that the object goes with it.
// A swipe delegate makes the item it reveals under a swiped row that way, and that item would outlive
// the row.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class ObjectAdoption : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* child READ child WRITE setChild NOTIFY childChanged)

public:
    using QObject::QObject;

    QObject* child() const { return m_child; }
    void setChild(QObject* child);

signals:
    void childChanged();

private:
    QPointer<QObject> m_child;
};

} // namespace zivo
