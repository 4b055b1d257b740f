/*
 * Adopts the child only at the moment it is set; one that already has a parent keeps it.
 */
#include "ZIVOPlayer/App/ObjectAdoption.h"

namespace zivo {

void ObjectAdoption::setChild(QObject* child)
{
    if (child == m_child)
        return;
    m_child = child;
    if (child && !child->parent() && parent())
        child->setParent(parent());
    emit childChanged();
}

} // namespace zivo
