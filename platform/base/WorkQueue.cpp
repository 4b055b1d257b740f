#include "platform/base/WorkQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace zivo::base {

struct WorkQueue::Core {
    Core(std::string label, std::size_t width)
        : label(std::move(label))
        , width(width)
    {
    }

    void run()
    {
        // Thread names are limited to 15 bytes; the full label stays with the queue.
        pthread_setname_np(pthread_self(), label.substr(0, 15).c_str());
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            // Even an ending queue waits for a job's time: what is queued runs.
            if (const auto notBefore = jobs.front().notBefore; Clock::now() < notBefore) {
                wake.wait_until(lock, notBefore);
                continue;
            }
            auto job = std::move(jobs.front().job);
            jobs.pop_front();
            --free;
            const bool more = !jobs.empty();
            lock.unlock();
            // The next job may have been announced to this worker only.
            if (more)
                wake.notify_one();
            job();
            // What the job holds goes before it counts as done.
            job = nullptr;
            lock.lock();
            ++free;
            if (free == workers.size() && jobs.empty())
                idle.notify_all();
        }
    }

    struct Queued {
        std::function<void()> job;
        Clock::time_point notBefore;
    };

    const std::string label;
    const std::size_t width;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Queued> jobs;
    bool stopping = false;
    // Started as jobs need them, so a queue that never gets one costs no thread.
    std::vector<std::thread> workers;
    // Workers not running a job.
    std::size_t free = 0;
};

WorkQueue::WorkQueue(std::string label, std::size_t width)
    : m_core(std::make_shared<Core>(std::move(label), width))
{
}

WorkQueue::~WorkQueue()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stopping = true;
        workers = std::move(m_core->workers);
    }
    m_core->wake.notify_all();
    for (auto& worker : workers) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
}

const std::string& WorkQueue::label() const { return m_core->label; }

void WorkQueue::async(std::function<void()> job, Clock::time_point notBefore)
{
    {
        std::lock_guard lock(m_core->mutex);
        m_core->jobs.push_back({std::move(job), notBefore});
        // An ending queue starts no worker, which nobody would join: the ones still running run the job.
        if (!m_core->stopping && m_core->jobs.size() > m_core->free && m_core->workers.size() < m_core->width) {
            ++m_core->free;
            m_core->workers.emplace_back([core = m_core] { core->run(); });
        }
    }
    m_core->wake.notify_one();
}

void WorkQueue::sync(const std::function<void()>& job)
{
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        job();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

bool WorkQueue::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_core->mutex);
    return m_core->idle.wait_for(lock, timeout, [this] { return m_core->jobs.empty() && m_core->free == m_core->workers.size(); });
}

} // namespace zivo::base
