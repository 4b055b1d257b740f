/*
 * Passes the shared storage to the registry, so copies of one identity compete for a single
 * pointer.
 */
#include "Kordo/Media/DialogID.h"

#include "Kordo/Media/DialogIDRegistry.h"

#include <utility>

namespace kordo {

DialogID::DialogID(std::shared_ptr<DialogIDStorage> storage)
    : m_storage(std::move(storage))
{
}

libvlc_dialog_id* DialogID::take() const
{
    return dialogIDRegistry::take(m_storage);
}

} // namespace kordo
