// Runs jobs in the order they were queued on named worker threads of its own: at most `width` at a time,
// so a queue of width one runs them one at a time on one thread.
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

    explicit WorkQueue(std::string label, std::size_t width = 1);
    // Runs the jobs already queued, then ends the workers. When the last owner lets go on a worker
    // itself (inside a job), that worker finishes on its own instead of being joined.
    ~WorkQueue();

    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    const std::string& label() const;

    // The job starts no earlier than `notBefore`, and the jobs queued after it start after it.
    void async(std::function<void()> job, Clock::time_point notBefore = {});
    // Blocks until `job` has run; on a queue of width one, after every job queued before it. Never call it
    // from a job of this queue: it would wait for itself.
    void sync(const std::function<void()>& job);
    // Waits until no job is queued or running, at most `timeout`; false when one still was. What a job holds
    // is gone by then.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

} // namespace zivo::base
