// The screen models follow one shared model each (the player, the library), given to them from QML.
#pragma once

#include <QObject>
#include <QPointer>

namespace zivo {

// Makes `source` the followed model in `field`, leaving the one before: `receiver`'s connections to it
// end. False when it already was the followed one; the caller then connects to the new one.
template <typename Model>
bool replaceSource(QPointer<Model>& field, Model* source, QObject* receiver)
{
    if (field == source)
        return false;
    if (field)
        QObject::disconnect(field, nullptr, receiver, nullptr);
    field = source;
    return true;
}

} // namespace zivo
