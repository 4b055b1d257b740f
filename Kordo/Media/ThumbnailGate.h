// One thumbnail request waiting for its media's coordinator: opened when its turn comes, or
// cancelled by its caller; whichever happens first holds.
#pragma once

#include "Kordo/Base/Mutex.h"

#include <future>
#include <optional>

namespace kordo {

class ThumbnailGate {
public:
    enum class Status { waiting, open, cancelled };

    // Blocks until the gate is opened (true) or cancelled (false); returns at once when it already is.
    bool wait();
    // Admits the waiter. False when the gate was cancelled first, so the next waiter's turn comes.
    bool open();
    // Lets the waiter go unadmitted; does nothing once the gate is open.
    void cancel();

private:
    struct Storage {
        std::optional<std::promise<bool>> continuation;
        Status status = Status::waiting;
    };

    // Moves a waiting gate to `status`, resuming a waiter that is already parked.
    bool settle(Status status);

    Mutex<Storage> m_storage;
};

} // namespace kordo
