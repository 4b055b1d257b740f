// Runs jobs in the order they were queued on named worker threads of its own: at most `width` at a time,
// so a queue of width one runs them one at a time on one thread. A job of a higher priority goes before the
// waiting jobs of lower ones.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace zivo::base {

class WorkQueue {
public:
    using Clock = std::chrono::steady_clock;

    enum class Ending {
        // The destructor runs the jobs already queued, then ends the workers.
        finishQueued,
        // The destructor drops the jobs not started (what they hold goes at once) and waits for none: the running
        // ones end on their own workers, and the end of the run waits for them by its deadline (SharedWorkers.h).
        // For an owner that goes before `main` returns and must not wait for a job stuck inside a library call.
        leaveRunning,
    };

    explicit WorkQueue(std::string label, std::size_t width = 1, Ending ending = Ending::finishQueued);
    // Ends as `ending` says. When the last owner lets go on a worker itself (inside a job), that worker finishes on
    // its own instead of being joined.
    ~WorkQueue();

    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    const std::string& label() const;

    // The job starts no earlier than `notBefore`, and the jobs queued after it start after it.
    void async(std::function<void()> job, Clock::time_point notBefore = {});
    // The job starts before every waiting job of a lower priority; the others' priority is 0.
    void async(std::function<void()> job, int priority);
    // Blocks until `job` has run; on a queue of width one, after every job queued before it. Never call it
    // from a job of this queue: it would wait for itself.
    void sync(const std::function<void()>& job);
    // Waits until no job is queued or running, at most `timeout` or until `deadline`; false when one still was.
    // What a job holds is gone by then.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    bool waitUntilIdle(Clock::time_point deadline);

private:
    struct Core;
    void queue(std::function<void()> job, Clock::time_point notBefore, int priority);

    std::shared_ptr<Core> m_core;
};

} // namespace zivo::base
