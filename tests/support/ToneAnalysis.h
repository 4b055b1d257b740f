// Measures a recorded tone: its level and its frequency, in blocks of 10 ms, leaving out the blocks that a
// device running dry for a moment on a loaded machine left a gap in.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zivo::test {

inline double rms(const std::vector<float>& samples)
{
    double energy = 0;
    for (const float s : samples)
        energy += s * s;
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

inline double decibels(double amplitude)
{
    return 20 * std::log10(amplitude);
}

// Channel 0 of an interleaved stereo recording in blocks of 10 ms, keeping the blocks that carry sound.
inline std::vector<std::vector<float>> loudBlocks(const std::vector<float>& stereo, int sampleRate,
                                                  double threshold = 0.1)
{
    const auto blockFrames = static_cast<std::size_t>(sampleRate / 100);
    std::vector<std::vector<float>> blocks;
    for (std::size_t frame = 0; (frame + blockFrames) * 2 <= stereo.size(); frame += blockFrames) {
        std::vector<float> block(blockFrames);
        for (std::size_t i = 0; i < blockFrames; ++i)
            block[i] = stereo[(frame + i) * 2];
        if (rms(block) > threshold)
            blocks.push_back(std::move(block));
    }
    return blocks;
}

// Near its zero crossings a tone of 1 kHz at 44.1 kHz moves by 0.07 of its amplitude a sample: three
// samples in a row close to 0 are a gap.
inline bool hasGap(const std::vector<float>& block, float amplitude)
{
    int quiet = 0;
    for (const float s : block)
        if ((quiet = std::abs(s) < 0.02f * amplitude ? quiet + 1 : 0) == 3)
            return true;
    return false;
}

// The median level of the blocks, in dB.
inline double medianLevel(const std::vector<std::vector<float>>& blocks)
{
    std::vector<double> levels;
    for (const auto& block : blocks)
        levels.push_back(decibels(rms(block)));
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

// The frequency from the zero crossings inside the blocks without a gap: half-periods between the first
// and the last crossing of each block, the crossings placed between samples by interpolation. 0 when the
// blocks hold less than half a second of tone.
inline double frequency(const std::vector<std::vector<float>>& blocks, int sampleRate, float amplitude)
{
    int halfPeriods = 0;
    double seconds = 0;
    for (const auto& block : blocks) {
        if (hasGap(block, amplitude))
            continue;
        std::vector<double> crossings;
        for (std::size_t i = 1; i < block.size(); ++i)
            if ((block[i - 1] < 0) != (block[i] < 0))
                crossings.push_back(static_cast<double>(i - 1) + block[i - 1] / (block[i - 1] - block[i]));
        if (crossings.size() < 2)
            continue;
        halfPeriods += static_cast<int>(crossings.size()) - 1;
        seconds += (crossings.back() - crossings.front()) / sampleRate;
    }
    return seconds < 0.3 ? 0 : halfPeriods / 2.0 / seconds;
}

} // namespace zivo::test
