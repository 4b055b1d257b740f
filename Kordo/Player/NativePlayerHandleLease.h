// An extra owner of a native media player handle, for whoever drives the handle besides its
// Player. The holder ends it explicitly; destroying it ends nothing.
#pragma once

#include "Kordo/Base/Mutex.h"

#include <memory>

namespace kordo {

class NativePlayerHandleLifetime;

class NativePlayerHandleLease {
public:
    // The handle must not be released yet.
    explicit NativePlayerHandleLease(std::shared_ptr<NativePlayerHandleLifetime> lifetime);

    NativePlayerHandleLease(const NativePlayerHandleLease&) = delete;
    NativePlayerHandleLease& operator=(const NativePlayerHandleLease&) = delete;

    const std::shared_ptr<NativePlayerHandleLifetime>& lifetime() const { return m_lifetime; }

    // Ends this ownership; later calls do nothing.
    void end();

private:
    const std::shared_ptr<NativePlayerHandleLifetime> m_lifetime;
    Mutex<bool> m_didEnd;
};

} // namespace kordo
