// A thread of its own that runs callbacks in the order they were posted, so that completions and
// notifications never run on the caller's thread or the render thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zivo::audio {

class CallbackQueue {
public:
    CallbackQueue();
    // Runs what was posted before, then ends the thread.
    ~CallbackQueue();
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    // Any thread but the render thread. The callback runs no earlier than `notBefore`, and the ones posted
    // after it wait for it.
    void post(std::function<void()> callback, std::chrono::steady_clock::time_point notBefore = {});

private:
    void run(std::stop_token stop);

    struct Posted {
        std::chrono::steady_clock::time_point notBefore;
        std::function<void()> callback;
    };

    std::mutex mutex_;
    std::condition_variable_any posted_;
    std::deque<Posted> callbacks_;
    std::jthread thread_;
};

} // namespace zivo::audio
