#include "CallbackQueue.h"

namespace zivo::audio {

CallbackQueue::CallbackQueue() : thread_([this](std::stop_token stop) { run(stop); }) {}

CallbackQueue::~CallbackQueue()
{
    thread_.request_stop();
    thread_.join();
}

void CallbackQueue::post(std::function<void()> callback)
{
    {
        std::lock_guard lock(mutex_);
        callbacks_.push_back(std::move(callback));
    }
    posted_.notify_one();
}

void CallbackQueue::run(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        posted_.wait(lock, stop, [this] { return !callbacks_.empty(); });
        if (callbacks_.empty())
            return;
        auto callback = std::move(callbacks_.front());
        callbacks_.pop_front();
        lock.unlock();
        callback();
        lock.lock();
    }
}

} // namespace zivo::audio
