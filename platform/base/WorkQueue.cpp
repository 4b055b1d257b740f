#include "platform/base/WorkQueue.h"

#include "platform/base/SharedWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace zivo::base {

struct WorkQueue::Core {
    Core(std::string label, std::size_t width, Ending ending)
        : label(std::move(label))
        , width(width)
        , ending(ending)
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
            ++running;
            const bool more = !jobs.empty();
            lock.unlock();
            // The next job may have been announced to this worker only.
            if (more)
                wake.notify_one();
            job();
            // What the job holds goes before it counts as done.
            job = nullptr;
            lock.lock();
            --running;
            if (isIdle())
                idle.notify_all();
        }
    }

    // Under `mutex`.
    bool isIdle() const { return jobs.empty() && running == 0; }

    bool waitUntilIdle(Clock::time_point deadline)
    {
        std::unique_lock lock(mutex);
        return idle.wait_until(lock, deadline, [this] { return isIdle(); });
    }

    // Keeps the core of a queue ended with Ending::leaveRunning while its jobs run, for the end of the run to
    // wait for. Those found done meanwhile are let go, so the list stays as short as the jobs still running.
    static void leaveToRunEnd(std::shared_ptr<Core> core)
    {
        struct Left {
            std::mutex mutex;
            std::vector<std::shared_ptr<Core>> cores;
        };
        // Never destroyed, like the shared workers' list that waits for it.
        static Left* const left = [] {
            auto* made = new Left;
            sharedWorkers::add([made](sharedWorkers::Clock::time_point deadline) {
                std::vector<std::shared_ptr<Core>> cores;
                {
                    const std::lock_guard lock(made->mutex);
                    cores = made->cores;
                }
                bool done = true;
                for (const auto& core : cores)
                    done = core->waitUntilIdle(deadline) && done;
                return done;
            });
            return made;
        }();
        const std::lock_guard lock(left->mutex);
        std::erase_if(left->cores, [](const std::shared_ptr<Core>& kept) {
            const std::lock_guard coreLock(kept->mutex);
            return kept->isIdle();
        });
        left->cores.push_back(std::move(core));
    }

    struct Queued {
        std::function<void()> job;
        Clock::time_point notBefore;
        int priority = 0;
    };

    const std::string label;
    const std::size_t width;
    const Ending ending;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Queued> jobs;
    bool stopping = false;
    // Started as jobs need them, so a queue that never gets one costs no thread; handed to the destructor.
    std::vector<std::thread> workers;
    std::size_t started = 0;
    std::size_t running = 0;
};

WorkQueue::WorkQueue(std::string label, std::size_t width, Ending ending)
    : m_core(std::make_shared<Core>(std::move(label), width, ending))
{
}

WorkQueue::~WorkQueue()
{
    std::vector<std::thread> workers;
    std::deque<Core::Queued> dropped;
    bool busy = false;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stopping = true;
        workers = std::move(m_core->workers);
        if (m_core->ending == Ending::leaveRunning)
            dropped.swap(m_core->jobs);
        busy = !m_core->isIdle();
    }
    m_core->wake.notify_all();
    m_core->idle.notify_all();
    // Outside the lock: what a dropped job holds may have work of its own to do as it goes.
    dropped.clear();
    for (auto& worker : workers) {
        if (m_core->ending == Ending::leaveRunning || worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
    if (m_core->ending == Ending::leaveRunning && busy)
        Core::leaveToRunEnd(m_core);
}

const std::string& WorkQueue::label() const { return m_core->label; }

void WorkQueue::async(std::function<void()> job, Clock::time_point notBefore)
{
    queue(std::move(job), notBefore, 0);
}

void WorkQueue::async(std::function<void()> job, int priority)
{
    queue(std::move(job), {}, priority);
}

void WorkQueue::queue(std::function<void()> job, Clock::time_point notBefore, int priority)
{
    {
        std::lock_guard lock(m_core->mutex);
        auto& jobs = m_core->jobs;
        const auto place = std::find_if(jobs.begin(), jobs.end(), [priority](const Core::Queued& queued) { return queued.priority < priority; });
        jobs.insert(place, {std::move(job), notBefore, priority});
        // An ending queue starts no worker, which nobody would join: the ones still running run the job.
        const std::size_t free = m_core->started - m_core->running;
        if (!m_core->stopping && jobs.size() > free && m_core->started < m_core->width) {
            ++m_core->started;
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
    return m_core->waitUntilIdle(Clock::now() + std::max(timeout, std::chrono::milliseconds(0)));
}

bool WorkQueue::waitUntilIdle(Clock::time_point deadline)
{
    return m_core->waitUntilIdle(deadline);
}

} // namespace zivo::base
