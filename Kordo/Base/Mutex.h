// A value that is only reachable while its lock is held.
#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

namespace kordo {

template <typename T>
class Mutex {
public:
    Mutex()
        : m_value()
    {
    }

    template <typename... Args>
        requires std::is_constructible_v<T, Args...>
    explicit Mutex(Args&&... args)
        : m_value(std::forward<Args>(args)...)
    {
    }

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Runs `body` with the value while holding the lock; keep it short and never call out of it.
    template <typename Body>
    decltype(auto) withLock(Body&& body)
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Body>(body)(m_value);
    }

    template <typename Body>
    decltype(auto) withLock(Body&& body) const
    {
        std::lock_guard lock(m_mutex);
        return std::forward<Body>(body)(m_value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

} // namespace kordo
