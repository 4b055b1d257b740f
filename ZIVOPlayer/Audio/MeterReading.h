// What the meter tap makes of one block of the mixer's output: two oscilloscope traces and the peak.
#pragma once

#include <QList>

#include <optional>

namespace zivo {

struct MeterReading {
    static constexpr qsizetype pointCount = 128;
    // How much of the level is left after each block without a higher peak.
    static constexpr float levelDecay = 0.86f;

    // Channel 0 at 128 evenly spaced frames (a block of fewer frames repeats its last one).
    QList<float> left;
    // Channel 1, or channel 0 again for mono.
    QList<float> right;
    // The largest absolute sample of channels 0 and 1; further channels are not looked at.
    float peak = 0;

    // Nothing for an empty block. Runs on the tap's thread: reads only the block.
    static std::optional<MeterReading> measure(const float* interleaved, int frames, int channels);
    // A higher peak sets the level at once; otherwise the level falls by the decay.
    static float nextLevel(float level, float peak);
    // 128 zeros.
    static QList<float> silentTrace();
};

} // namespace zivo
