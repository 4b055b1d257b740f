// Lets a control thread know when the render thread can no longer see an object it has unpublished:
// the render thread marks each visit, the control thread waits out the one in progress (never a lock, and
// at most one short render call long).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace zivo::audio {

class RenderEpoch {
public:
    class Visit {
    public:
        explicit Visit(RenderEpoch& epoch) noexcept : epoch_(epoch) { epoch_.counter_.fetch_add(1); }
        ~Visit() { epoch_.counter_.fetch_add(1); }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        RenderEpoch& epoch_;
    };

    // Call after unpublishing (a sequentially consistent store): once it returns, no render visit still
    // holds what was unpublished.
    void waitForVisitsToEnd() const noexcept
    {
        const std::uint64_t seen = counter_.load();
        if (seen % 2 == 0)
            return;
        while (counter_.load() == seen)
            std::this_thread::yield();
    }

private:
    std::atomic<std::uint64_t> counter_{0};  // odd while a visit is under way
};

} // namespace zivo::audio
