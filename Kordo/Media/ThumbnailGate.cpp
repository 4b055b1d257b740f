/*
 * Works as a one-shot latch for a single waiting thread: the first open or cancel fixes the
 * status, and wait returns that result or parks on a future until settle fulfils its promise.
 */
#include "Kordo/Media/ThumbnailGate.h"

#include <utility>

namespace kordo {

bool ThumbnailGate::wait()
{
    std::future<bool> admitted;
    const std::optional<bool> settled = m_storage.withLock([&](Storage& storage) -> std::optional<bool> {
        if (storage.status != Status::waiting)
            return storage.status == Status::open;
        // Created under the lock, so a settle cannot slip between the status check and the
        // parking.
        admitted = storage.continuation.emplace().get_future();
        return std::nullopt;
    });
    return settled ? *settled : admitted.get();
}

bool ThumbnailGate::open()
{
    return settle(Status::open);
}

void ThumbnailGate::cancel()
{
    settle(Status::cancelled);
}

bool ThumbnailGate::settle(Status status)
{
    std::optional<std::promise<bool>> continuation;
    const bool settled = m_storage.withLock([&](Storage& storage) {
        if (storage.status != Status::waiting)
            return false;
        storage.status = status;
        continuation = std::exchange(storage.continuation, std::nullopt);
        return true;
    });
    // Fulfilled after the lock is released; empty when nobody has parked yet.
    if (continuation)
        continuation->set_value(status == Status::open);
    return settled;
}

} // namespace kordo
