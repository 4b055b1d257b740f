#include "ZIVOPlayer/Audio/MeterMailbox.h"

#include <algorithm>
#include <utility>

namespace zivo {

float MeterMailbox::Kept::levelAfter(float level) const
{
    // Each block takes the larger of its peak and the decayed level; a product rounds the same way for the
    // larger of two numbers, so the start level decays alone beside the blocks' own level.
    for (qsizetype i = 0; i < blocks && level > 0; ++i)
        level *= MeterReading::levelDecay;
    return std::max(levelFromSilence, level);
}

void MeterMailbox::keep(MeterReading reading)
{
    const std::lock_guard lock(m_mutex);
    Kept& kept = m_kept ? *m_kept : m_kept.emplace();
    kept.left = std::move(reading.left);
    kept.right = std::move(reading.right);
    kept.levelFromSilence = MeterReading::nextLevel(kept.levelFromSilence, reading.peak);
    ++kept.blocks;
}

std::optional<MeterMailbox::Kept> MeterMailbox::take()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_kept, std::nullopt);
}

void MeterMailbox::clear()
{
    const std::lock_guard lock(m_mutex);
    m_kept.reset();
}

} // namespace zivo
