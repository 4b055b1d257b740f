// A consumer's stream of values from one producer handle (its Continuation): a lock-guarded buffer
// with a buffering policy, read one way only: by next()/nextBefore() from one thread at a time, or
// by a delivery on the GUI thread (which needs the application to exist).
#pragma once

#include "Kordo/Base/EventBufferingPolicy.h"
#include "Kordo/Base/GuiThread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace kordo {

template <typename T>
class EventStream {
    struct Core;

public:
    // The producer's handle: yields never block, and the stream ends once it is finished.
    class Continuation {
    public:
        // Discarded when the stream has ended; pushes out the oldest waiting value when a
        // `newest` buffer is full.
        void yield(const T& value) const { m_core->yield(value); }
        // Ends the stream after the values already buffered.
        void finish() const { m_core->end(false); }
        // `handler` runs exactly once, on the thread that ends the stream (at once when it has
        // already ended).
        void setOnTermination(std::function<void()> handler) const { m_core->setOnTermination(std::move(handler)); }

    private:
        friend class EventStream;
        explicit Continuation(std::shared_ptr<Core> core)
            : m_core(std::move(core))
        {
        }
        std::shared_ptr<Core> m_core;
    };

    static std::pair<EventStream, Continuation> make(EventBufferingPolicy policy)
    {
        const auto capacity = policy.isUnbounded() ? 0 : static_cast<std::size_t>(std::max<std::int64_t>(policy.newestCount(), 1));
        auto core = std::make_shared<Core>(capacity);
        return {EventStream(core), Continuation(core)};
    }

    EventStream(EventStream&&) noexcept = default;
    EventStream& operator=(EventStream&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_core = std::move(other.m_core);
            m_taken = std::move(other.m_taken);
        }
        return *this;
    }
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // Dropping the stream ends it.
    ~EventStream() { cancel(); }

    // Waits for the next value. Empty once the stream has ended and its buffer is drained, or when
    // `stop` is requested, which ends the stream.
    std::optional<T> next(std::stop_token stop = {})
    {
        if (!m_taken.empty())
            return takeLocal();
        if (!m_core)
            return std::nullopt;
        std::unique_lock lock(m_core->mutex);
        m_core->waitLocked([&](const auto& ready) { return m_core->readable.wait(lock, stop, ready); });
        if (stop.stop_requested()) {
            lock.unlock();
            cancel();
            return std::nullopt;
        }
        return takeLocked(lock);
    }

    // As next(), but gives up at `deadline` and leaves the stream open.
    std::optional<T> nextBefore(std::chrono::steady_clock::time_point deadline)
    {
        if (!m_taken.empty())
            return takeLocal();
        if (!m_core)
            return std::nullopt;
        std::unique_lock lock(m_core->mutex);
        m_core->waitLocked([&](const auto& ready) { return m_core->readable.wait_until(lock, deadline, ready); });
        return takeLocked(lock);
    }

    // True once the stream has ended and every buffered value was taken.
    bool isDrained() const
    {
        if (!m_taken.empty())
            return false;
        if (!m_core)
            return true;
        std::lock_guard lock(m_core->mutex);
        return m_core->ended && m_core->buffer.empty();
    }

    // The consumer stops: buffered values are dropped and no more arrive.
    void cancel()
    {
        m_taken.clear();
        if (m_core)
            m_core->end(true);
    }

    // Hands every value, in order, to `onValue` on the GUI thread, then calls `onEnd` once the stream
    // has ended and was drained. What the two reach must outlive this stream, or the stream must be
    // cancelled first (an object that owns its stream does this): nothing is delivered after that.
    void deliverOnGuiThread(std::function<void(const T&)> onValue, std::function<void()> onEnd = {})
    {
        if (!m_core)
            return;
        std::lock_guard lock(m_core->mutex);
        m_core->delivery = std::make_shared<const Delivery>(Delivery{std::move(onValue), std::move(onEnd)});
        if (!m_core->buffer.empty() || m_core->ended)
            m_core->postDeliveryLocked();
    }

private:
    struct Delivery {
        std::function<void(const T&)> onValue;
        std::function<void()> onEnd;
    };

    struct Core : std::enable_shared_from_this<Core> {
        explicit Core(std::size_t capacity)
            : capacity(capacity)
        {
        }

        void yield(const T& value)
        {
            bool wake = false;
            {
                std::lock_guard lock(mutex);
                if (ended)
                    return;
                if (capacity != 0 && buffer.size() == capacity)
                    buffer.pop_front();
                buffer.push_back(value);
                if (delivery)
                    postDeliveryLocked();
                wake = std::exchange(consumerWaits, false);
            }
            if (wake)
                readable.notify_one();
        }

        // `byConsumer`: the consumer gave up, so what is buffered is dropped and nothing more is
        // delivered; otherwise the consumer still takes what is buffered.
        void end(bool byConsumer)
        {
            std::function<void()> handler;
            std::deque<T> dropped;
            {
                std::lock_guard lock(mutex);
                if (byConsumer) {
                    dropped.swap(buffer);
                    delivery.reset();
                }
                if (ended)
                    return;
                ended = true;
                handler = std::exchange(onTermination, nullptr);
                if (delivery)
                    postDeliveryLocked();
            }
            readable.notify_all();
            if (handler)
                handler();
        }

        void setOnTermination(std::function<void()> handler)
        {
            {
                std::lock_guard lock(mutex);
                if (!ended) {
                    onTermination = std::move(handler);
                    return;
                }
            }
            handler();
        }

        bool isReadableLocked() const { return !buffer.empty() || ended; }

        // The consumer sleeps, with the lock released, until a value or the end is there or `wait`
        // gives up (`wait` is a predicate wait on `readable`). It notes that it sleeps each time
        // before it blocks, so only the first value that arrives meanwhile pays for waking it; it
        // then takes all that has gathered at once (takeLocked).
        template <typename Wait>
        void waitLocked(Wait wait)
        {
            if (isReadableLocked())
                return;
            wait([this] {
                if (isReadableLocked())
                    return true;
                consumerWaits = true;
                return false;
            });
            consumerWaits = false;
        }

        std::optional<T> popLocked()
        {
            if (buffer.empty())
                return std::nullopt;
            std::optional<T> value(std::move(buffer.front()));
            buffer.pop_front();
            return value;
        }

        // One dispatched block serves every value buffered until it runs; cancel() takes the
        // delivery away, so the block then delivers nothing.
        void postDeliveryLocked()
        {
            if (deliveryPosted)
                return;
            deliveryPosted = true;
            dispatchToGuiThread([weakCore = this->weak_from_this()] {
                if (auto core = weakCore.lock())
                    core->deliver();
            });
        }

        void deliver()
        {
            std::unique_lock lock(mutex);
            deliveryPosted = false;
            for (;;) {
                const auto target = delivery;
                if (!target)
                    return;
                if (buffer.empty()) {
                    if (!ended || endDelivered)
                        return;
                    endDelivered = true;
                    lock.unlock();
                    if (target->onEnd)
                        target->onEnd();
                    return;
                }
                auto value = popLocked();
                lock.unlock();
                target->onValue(*value);
                lock.lock();
            }
        }

        const std::size_t capacity; // 0: unbounded
        std::mutex mutex;
        std::condition_variable_any readable;
        // The consumer sleeps on `readable` and no yield has woken it since.
        bool consumerWaits = false;
        std::deque<T> buffer;
        bool ended = false;
        std::function<void()> onTermination;
        std::shared_ptr<const Delivery> delivery;
        bool deliveryPosted = false;
        bool endDelivered = false;
    };

    explicit EventStream(std::shared_ptr<Core> core)
        : m_core(std::move(core))
    {
    }

    // An unbounded stream hands its whole buffer over at once, so a consumer that is behind its
    // producer takes the lock once per batch instead of once per value. A `newest` stream must
    // not: its limit counts every value the consumer has not taken yet.
    std::optional<T> takeLocked(std::unique_lock<std::mutex>& lock)
    {
        if (m_core->capacity != 0)
            return m_core->popLocked();
        m_taken.swap(m_core->buffer);
        lock.unlock();
        return takeLocal();
    }

    std::optional<T> takeLocal()
    {
        if (m_taken.empty())
            return std::nullopt;
        std::optional<T> value(std::move(m_taken.front()));
        m_taken.pop_front();
        return value;
    }

    std::shared_ptr<Core> m_core;
    // Values an unbounded stream has handed over to its consumer and it has not read yet.
    std::deque<T> m_taken;
};

} // namespace kordo
