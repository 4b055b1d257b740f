// How a subscriber stream of a Broadcaster buffers the values its consumer has not taken yet.
#pragma once

#include <cstdint>

namespace kordo {

class EventBufferingPolicy {
public:
    // Keeps at most `count` waiting values; a new value pushes out the oldest.
    static constexpr EventBufferingPolicy newest(std::int64_t count) { return EventBufferingPolicy(false, count); }
    // Keeps every value until the consumer takes it.
    static constexpr EventBufferingPolicy unbounded() { return EventBufferingPolicy(true, 0); }

    constexpr bool isUnbounded() const { return m_unbounded; }
    // The count of a `newest` policy; 0 for `unbounded`.
    constexpr std::int64_t newestCount() const { return m_count; }

    friend constexpr bool operator==(EventBufferingPolicy, EventBufferingPolicy) = default;

private:
    constexpr EventBufferingPolicy(bool unbounded, std::int64_t count)
        : m_unbounded(unbounded)
        , m_count(count)
    {
    }

    bool m_unbounded;
    std::int64_t m_count;
};

} // namespace kordo
