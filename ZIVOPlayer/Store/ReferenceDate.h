// Points in time are stored as seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include <chrono>

namespace zivo {

inline constexpr std::chrono::seconds referenceDateSinceUnixEpoch{978'307'200};

inline double referenceDateNow()
{
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceUnixEpoch - referenceDateSinceUnixEpoch).count();
}

} // namespace zivo
