// Hands the latest value from one writer to one reader without locks or allocation: the writer fills its
// own slot and swaps it into the middle; the reader swaps the middle out only when something new is there.
#pragma once

#include <array>
#include <atomic>

namespace zivo::audio {

template <typename T>
class TripleBuffer {
public:
    // Every slot starts as `initial`, so slots that hold containers are sized once, here.
    explicit TripleBuffer(const T& initial = T{}) : slots_{initial, initial, initial} {}

    // Writer side: fill writeSlot(), then publish() it.
    T& writeSlot() noexcept { return slots_[writeIndex_]; }
    void publish() noexcept
    {
        writeIndex_ = middle_.exchange(writeIndex_ | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    // Reader side: the newest published value (or the one read last time).
    const T& read() noexcept
    {
        if (middle_.load(std::memory_order_relaxed) & freshBit)
            readIndex_ = middle_.exchange(readIndex_, std::memory_order_acq_rel) & indexMask;
        return slots_[readIndex_];
    }

private:
    static constexpr unsigned freshBit = 4;
    static constexpr unsigned indexMask = 3;

    std::array<T, 3> slots_;
    unsigned writeIndex_ = 0;
    std::atomic<unsigned> middle_{1};
    unsigned readIndex_ = 2;
};

} // namespace zivo::audio
