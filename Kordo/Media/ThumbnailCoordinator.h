// Lets one thumbnail request of a media run at a time; the others wait and are admitted in the
// order they arrived. Each Media owns one.
#pragma once

#include "Kordo/Base/Mutex.h"
#include "Kordo/Base/VLCError.h"

#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <stop_token>

namespace kordo {

class ThumbnailGate;

class ThumbnailCoordinator {
public:
    ThumbnailCoordinator();
    ~ThumbnailCoordinator();

    ThumbnailCoordinator(const ThumbnailCoordinator&) = delete;
    ThumbnailCoordinator& operator=(const ThumbnailCoordinator&) = delete;

    // Blocks until the caller holds the coordinator. A stop requested before admission fails with
    // the cancellation, and the caller never holds it.
    std::expected<void, VLCError> acquire(std::stop_token stop = {});
    // Hands the coordinator to the oldest waiter still waiting, or frees it.
    void release();

    bool isBusy() const;
    // Gates queued for admission, cancelled ones included until a release passes them.
    std::size_t waiterCount() const;

private:
    struct State {
        bool isBusy = false;
        std::deque<std::shared_ptr<ThumbnailGate>> waiters;
    };

    Mutex<State> m_state;
};

} // namespace kordo
