// The clock Picture in Picture shows playback by: a time in seconds that runs at a rate from where it
// was last set, on the monotonic clock. GUI thread.
#pragma once

#include <chrono>

namespace kordo {

class PiPControlTimebase {
public:
    double time() const;
    double rate() const { return m_rate; }
    void setTime(double seconds);
    // From the current time on.
    void setRate(double rate);

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point m_anchor = Clock::now();
    double m_anchorTime = 0;
    double m_rate = 0;
};

} // namespace kordo
