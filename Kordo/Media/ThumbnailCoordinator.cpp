/*
 * Serializes thumbnail requests with a busy flag and a queue of gates under one lock. A caller of
 * acquire takes the free coordinator or blocks on a queued gate, and release passes ownership
 * straight to a waiter without clearing the flag. Each successful acquire needs one release, a
 * failed one none.
 */
#include "Kordo/Media/ThumbnailCoordinator.h"

#include "Kordo/Media/ThumbnailFailure.h"
#include "Kordo/Media/ThumbnailGate.h"

#include <stop_token>

namespace kordo {

ThumbnailCoordinator::ThumbnailCoordinator() = default;
ThumbnailCoordinator::~ThumbnailCoordinator() = default;

std::expected<void, VLCError> ThumbnailCoordinator::acquire(std::stop_token stop)
{
    if (stop.stop_requested())
        return std::unexpected(thumbnailFailure::cancelled());
    // Testing the flag and queueing form one locked step; a release between them would miss the
    // new gate.
    std::shared_ptr<ThumbnailGate> gate = m_state.withLock([](State& state) -> std::shared_ptr<ThumbnailGate> {
        if (!state.isBusy) {
            state.isBusy = true;
            return nullptr;
        }
        return state.waiters.emplace_back(std::make_shared<ThumbnailGate>());
    });
    if (!gate)
        return {};
    // The cancelled gate stays queued; the release that reaches it skips it.
    std::stop_callback cancelOnStop(stop, [gate] { gate->cancel(); });
    // If a release opens the gate before the stop arrives, the cancel has no effect and the caller
    // holds the coordinator.
    if (!gate->wait())
        return std::unexpected(thumbnailFailure::cancelled());
    return {};
}

void ThumbnailCoordinator::release()
{
    // With a cancelled gate A ahead of B, the first pass drops A and the second admits B.
    for (;;) {
        std::shared_ptr<ThumbnailGate> next = m_state.withLock([](State& state) -> std::shared_ptr<ThumbnailGate> {
            if (state.waiters.empty()) {
                state.isBusy = false;
                return nullptr;
            }
            auto first = std::move(state.waiters.front());
            state.waiters.pop_front();
            return first;
        });
        // Opening happens outside the coordinator's lock; the coordinator stays busy meanwhile, so
        // a newcomer queues behind instead of slipping in.
        if (!next || next->open())
            return;
    }
}

bool ThumbnailCoordinator::isBusy() const
{
    return m_state.withLock([](const State& state) { return state.isBusy; });
}

std::size_t ThumbnailCoordinator::waiterCount() const
{
    return m_state.withLock([](const State& state) { return state.waiters.size(); });
}

} // namespace kordo
