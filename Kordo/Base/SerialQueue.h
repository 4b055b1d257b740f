// Runs jobs one at a time, in the order they were queued, on one named worker thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kordo {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    // Runs the jobs already queued, then ends the worker. When the last owner lets go on the
    // worker itself (inside a job), the worker finishes on its own instead of being joined.
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const;

    void async(std::function<void()> job);
    // Blocks until `job` has run after every job queued before it. Never call it from a job of
    // this queue: it would wait for itself.
    void sync(const std::function<void()>& job);

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};

} // namespace kordo
