/*
 * Hands jobs from its callers to one worker thread through a mutex-guarded deque. The state sits
 * in a shared core that the worker holds too, so it outlives the queue object when the worker has
 * to finish alone. The first job starts the thread; destruction sets a stop flag, which the worker
 * obeys only once the deque is empty.
 */
#include "Kordo/Base/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>

namespace kordo {

struct SerialQueue::Core {
    explicit Core(std::string label)
        : label(std::move(label))
    {
    }

    void run()
    {
        // Thread names are limited to 15 bytes; the full label stays with the queue.
        pthread_setname_np(pthread_self(), label.substr(0, 15).c_str());
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Waking with nothing queued means stopping, so jobs still waiting at destruction run
            // first.
            if (jobs.empty())
                return;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            // Destroys the captures while the mutex is free, since a destructor among them may
            // queue another job here.
            job = nullptr;
            lock.lock();
        }
    }

    const std::string label;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // Started with the first job, so a queue that never gets one costs no thread.
    std::thread worker;
};

SerialQueue::SerialQueue(std::string label)
    : m_core(std::make_shared<Core>(std::move(label)))
{
}

SerialQueue::~SerialQueue()
{
    std::thread worker;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stopping = true;
        // Moved out so that the join below runs without the mutex, which the worker needs to
        // finish.
        worker = std::move(m_core->worker);
    }
    m_core->wake.notify_one();
    if (!worker.joinable())
        return;
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

const std::string& SerialQueue::label() const { return m_core->label; }

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_core->mutex);
        m_core->jobs.push_back(std::move(job));
        if (!m_core->worker.joinable())
            m_core->worker = std::thread([core = m_core] { core->run(); });
    }
    m_core->wake.notify_one();
}

void SerialQueue::sync(const std::function<void()>& job)
{
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        job();
        // Held across the notify: the waiter keeps these objects on its stack and cannot return
        // and destroy them before this lock is released.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

} // namespace kordo
