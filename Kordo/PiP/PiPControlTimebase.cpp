/*
 * Derives the time on each read from an anchor and a rate, so nothing has to tick.
 */
#include "Kordo/PiP/PiPControlTimebase.h"

namespace kordo {

double PiPControlTimebase::time() const
{
    return m_anchorTime + m_rate * std::chrono::duration<double>(Clock::now() - m_anchor).count();
}

void PiPControlTimebase::setTime(double seconds)
{
    m_anchor = Clock::now();
    m_anchorTime = seconds;
}

void PiPControlTimebase::setRate(double rate)
{
    // Anchors first, so the time already elapsed counts at the old rate.
    setTime(time());
    m_rate = rate;
}

} // namespace kordo
