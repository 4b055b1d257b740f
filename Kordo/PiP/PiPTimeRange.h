// The span of playback the Picture in Picture window shows, in milliseconds: from a start over a
// duration, open-ended while the length is unknown.
#pragma once

#include <cstdint>
#include <optional>

namespace kordo {

struct PiPTimeRange {
    std::int64_t startMilliseconds = 0;
    // None: runs on without end.
    std::optional<std::int64_t> durationMilliseconds;

    friend bool operator==(const PiPTimeRange&, const PiPTimeRange&) = default;
};

} // namespace kordo
