/*
 * Turns one block of interleaved samples into two fixed-length traces and a peak, and carries a
 * level from block to block; the caller holds that level, nothing is stored here.
 */
#include "ZIVOPlayer/Audio/MeterReading.h"

#include <algorithm>
#include <cmath>

namespace zivo {

std::optional<MeterReading> MeterReading::measure(const float* interleaved, int frames, int channels)
{
    if (!interleaved || frames <= 0 || channels <= 0)
        return std::nullopt;
    // Index of the last channel looked at: 0 for mono, so both traces read the same samples,
    // otherwise 1.
    const int second = std::min(channels, 2) - 1;
    const auto sample = [&](int frame, int channel) { return interleaved[frame * channels + channel]; };
    MeterReading reading{QList<float>(pointCount), QList<float>(pointCount), 0};
    // Rounded down: 1000 frames give a stride of 7, so the last point reads frame 889 and later
    // frames count only towards the peak.
    const int stride = frames >= pointCount ? frames / static_cast<int>(pointCount) : 1;
    for (int i = 0; i < pointCount; ++i) {
        const int frame = std::min(i * stride, frames - 1);
        reading.left[i] = sample(frame, 0);
        reading.right[i] = sample(frame, second);
    }
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel <= second; ++channel)
            reading.peak = std::max(reading.peak, std::abs(sample(frame, channel)));
    }
    return reading;
}

float MeterReading::nextLevel(float level, float peak)
{
    const float decayed = level * levelDecay;
    return peak > decayed ? peak : decayed;
}

QList<float> MeterReading::silentTrace()
{
    return QList<float>(pointCount, 0.0f);
}

} // namespace zivo
