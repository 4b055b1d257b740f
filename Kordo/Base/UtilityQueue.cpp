#include "Kordo/Base/UtilityQueue.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>

namespace kordo::UtilityQueue {

namespace {

// Every job gets a thread of its own, so a slow one (an engine stop can take seconds) holds up no
// other. Jobs are rare: engine objects are given back a few at a time.
class Jobs {
public:
    // Runs at exit: engine objects still being given back are gone before the process ends.
    ~Jobs()
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_running == 0; });
    }

    bool waitUntilIdle(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_finished.wait_for(lock, timeout, [this] { return m_running == 0; });
    }

    void start(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_running;
        }
        std::thread([this, job = std::move(job)]() mutable {
            job();
            // What the job holds goes before it counts as done.
            job = nullptr;
            std::lock_guard lock(m_mutex);
            --m_running;
            m_finished.notify_all();
        }).detach();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::size_t m_running = 0;
};

Jobs& jobs()
{
    static Jobs jobs;
    return jobs;
}

} // namespace

void async(std::function<void()> job)
{
    jobs().start(std::move(job));
}

bool waitUntilIdle(std::chrono::milliseconds timeout)
{
    return jobs().waitUntilIdle(timeout);
}

} // namespace kordo::UtilityQueue
