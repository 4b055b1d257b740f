// A lock-free ring of values (samples, by default) between exactly one producer thread and one consumer
// thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <memory>

namespace zivo::audio {

// The producer calls write() and the consumer read(); each copies what it can and then advances
// its own running total, which is the only thing the other side learns from. That total is stored
// with release after the copy and loaded with acquire across the ring, so values are in place
// before they are seen and a slot is not refilled while it is still being read. Neither call
// waits: a count smaller than asked for means the ring ran full or empty.
template <typename Value>
class SpscRingOf {
public:
    // Holds at least `minimumCapacity` values (rounded up to a power of two).
    explicit SpscRingOf(std::size_t minimumCapacity)
        : capacity_(std::bit_ceil(std::max<std::size_t>(minimumCapacity, 1)))
        , samples_(std::make_unique_for_overwrite<Value[]>(capacity_))
    {
    }

    std::size_t capacity() const noexcept { return capacity_; }

    // Consumer side.
    std::size_t readAvailable() const noexcept
    {
        return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
    }

    std::size_t read(Value* destination, std::size_t count) noexcept
    {
        const std::size_t readIndex = read_.load(std::memory_order_relaxed);
        count = std::min(count, written_.load(std::memory_order_acquire) - readIndex);
        copy(destination, readIndex, count);
        read_.store(readIndex + count, std::memory_order_release);
        return count;
    }

    // Producer side.
    std::size_t writeAvailable() const noexcept
    {
        return capacity_ - (written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
    }

    std::size_t write(const Value* source, std::size_t count) noexcept
    {
        const std::size_t writeIndex = written_.load(std::memory_order_relaxed);
        // The consumer may free more room meanwhile, so this can understate the space but not
        // overstate it.
        count = std::min(count, capacity_ - (writeIndex - read_.load(std::memory_order_acquire)));
        // With capacity 8, 13 written and 10 read, a write of 5 fits exactly: start is 5, three
        // values fill slots 5 to 7 and two wrap to slots 0 and 1.
        const std::size_t start = writeIndex & (capacity_ - 1);
        const std::size_t first = std::min(count, capacity_ - start);
        std::copy_n(source, first, samples_.get() + start);
        std::copy_n(source + first, count - first, samples_.get());
        written_.store(writeIndex + count, std::memory_order_release);
        return count;
    }

private:
    void copy(Value* destination, std::size_t readIndex, std::size_t count) const noexcept
    {
        const std::size_t start = readIndex & (capacity_ - 1);
        const std::size_t first = std::min(count, capacity_ - start);
        std::copy_n(samples_.get() + start, first, destination);
        std::copy_n(samples_.get(), count - first, destination + first);
    }

    // Must stay declared before samples_, whose allocation uses it.
    const std::size_t capacity_;
    const std::unique_ptr<Value[]> samples_;
    // Running totals; their difference is the fill. Unsigned wrap-around keeps it right.
    alignas(64) std::atomic<std::size_t> written_{0};
    // On a cache line apart from written_, so that one thread's stores do not slow the other's.
    alignas(64) std::atomic<std::size_t> read_{0};
};

using SpscRing = SpscRingOf<float>;

} // namespace zivo::audio
