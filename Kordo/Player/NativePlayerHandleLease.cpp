/*
 * Holds one share in a handle's owner count, from construction until the first end().
 */
#include "Kordo/Player/NativePlayerHandleLease.h"

#include "Kordo/Player/NativePlayerHandleLifetime.h"

#include <utility>

namespace kordo {

NativePlayerHandleLease::NativePlayerHandleLease(std::shared_ptr<NativePlayerHandleLifetime> lifetime)
    : m_lifetime(std::move(lifetime))
    , m_didEnd(false)
{
    m_lifetime->addOwner();
}

void NativePlayerHandleLease::end()
{
    // The exchange under the lock lets just one of several concurrent callers see false, so the
    // count drops once.
    const bool alreadyEnded = m_didEnd.withLock([](bool& didEnd) { return std::exchange(didEnd, true); });
    if (!alreadyEnded)
        m_lifetime->endOwner();
}

} // namespace kordo
