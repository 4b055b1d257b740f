// The A-B loop of one native player. This engine has none of its own, and updates the playback
// time it reports only every quarter of a second or so: a worker reads the time every 10 ms,
// extrapolates it from the moment the reported value last changed, and seeks back to A once it
// reaches B. The loop ends when it is cancelled or when the player's input ends.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kordo {

class NativePlayerHandleLifetime;

class ABLoop {
public:
    // Loops the native player of `lifetime` between `a` and `b` milliseconds (a < b). The worker
    // owns a share of the handle until it ends, so the handle is released only after it.
    ABLoop(const std::shared_ptr<NativePlayerHandleLifetime>& lifetime, std::int64_t a, std::int64_t b);
    // Cancels; never waits for the worker.
    ~ABLoop();

    ABLoop(const ABLoop&) = delete;
    ABLoop& operator=(const ABLoop&) = delete;

    // Until cancelled, and while the input it was set on runs.
    bool isActive() const;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        bool cancelled = false;
        bool active = true;
    };

    const std::shared_ptr<Shared> m_shared;
};

} // namespace kordo
