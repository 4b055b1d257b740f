/*
 * Keeps the pointer twice: a constant key that still finds the registry entry after the take, and
 * a locked copy that turns null.
 */
#include "Kordo/Media/DialogIDStorage.h"

#include "Kordo/Media/DialogIDRegistry.h"

#include <utility>

namespace kordo {

DialogIDStorage::DialogIDStorage(libvlc_dialog_id* key)
    : m_key(key)
    , m_pointer(key)
{
}

DialogIDStorage::~DialogIDStorage()
{
    dialogIDRegistry::forgetIfEnded(m_key);
}

bool DialogIDStorage::isUnanswered() const
{
    return m_pointer.withLock([](libvlc_dialog_id* pointer) { return pointer != nullptr; });
}

libvlc_dialog_id* DialogIDStorage::takePointer()
{
    // Swapping under the lock gives the pointer to just one caller.
    return m_pointer.withLock([](libvlc_dialog_id*& pointer) { return std::exchange(pointer, nullptr); });
}

} // namespace kordo
