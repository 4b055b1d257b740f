/*
 * One worker thread takes callbacks from the front of a locked queue, waits for each one's time
 * and runs it with the lock released.
 */
#include "platform/audio-graph/CallbackQueue.h"

namespace zivo::audio {

CallbackQueue::CallbackQueue() : thread_([this](std::stop_token stop) { run(stop); }) {}

CallbackQueue::~CallbackQueue()
{
    thread_.request_stop();
    thread_.join();
}

void CallbackQueue::post(std::function<void()> callback, std::chrono::steady_clock::time_point notBefore)
{
    {
        std::lock_guard lock(mutex_);
        callbacks_.push_back({notBefore, std::move(callback)});
    }
    posted_.notify_one();
}

void CallbackQueue::run(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // A stop request also ends this wait, but only an empty queue ends the loop, so callbacks
        // still queued run first.
        posted_.wait(lock, stop, [this] { return !callbacks_.empty(); });
        if (callbacks_.empty())
            return;
        auto [notBefore, callback] = std::move(callbacks_.front());
        callbacks_.pop_front();
        lock.unlock();
        std::this_thread::sleep_until(notBefore);
        callback();
        lock.lock();
    }
}

} // namespace zivo::audio
