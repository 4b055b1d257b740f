#include "EQUnit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zivo::audio {

namespace {

// The ranges the settings are held to when the coefficients are built, so that no setting can make a
// section unstable or fill the output with non-numbers.
constexpr double minimumGainDB = -96;
constexpr double maximumGainDB = 24;
constexpr double minimumFrequency = 10;
constexpr double maximumFrequencyOfNyquist = 0.99;
constexpr double minimumBandwidth = 0.05;
constexpr double maximumBandwidth = 5;

BiquadCoefficients coefficients(const EQBand& band, double sampleRate) noexcept
{
    if (band.bypass || sampleRate <= 0 || std::isnan(band.frequency) || std::isnan(band.bandwidth))
        return {};
    const double gain =
        std::isnan(band.gain) ? band.gain : std::clamp<double>(band.gain, minimumGainDB, maximumGainDB);
    const double frequency =
        std::clamp<double>(band.frequency, minimumFrequency, sampleRate / 2 * maximumFrequencyOfNyquist);
    switch (band.filterType) {
    case EQFilterType::lowShelf:
        return BiquadCoefficients::lowShelf(frequency, gain, sampleRate);
    case EQFilterType::highShelf:
        return BiquadCoefficients::highShelf(frequency, gain, sampleRate);
    case EQFilterType::parametric:
        break;
    }
    return BiquadCoefficients::peaking(
        frequency, std::clamp<double>(band.bandwidth, minimumBandwidth, maximumBandwidth), gain, sampleRate);
}

} // namespace

EQUnit::EQUnit(int bands)
    : bands_(static_cast<std::size_t>(std::max(bands, 0))),
      sections_(Sections(bands_.size()))
{
}

int EQUnit::bandCount() const
{
    return static_cast<int>(bands_.size());
}

EQBand EQUnit::band(int index) const
{
    std::lock_guard lock(mutex_);
    return bands_.at(static_cast<std::size_t>(index));
}

void EQUnit::setBand(int index, const EQBand& band)
{
    std::lock_guard lock(mutex_);
    bands_.at(static_cast<std::size_t>(index)) = band;
    publishLocked();
}

void EQUnit::setGain(int index, float dB)
{
    std::lock_guard lock(mutex_);
    bands_.at(static_cast<std::size_t>(index)).gain = dB;
    publishLocked();
}

void EQUnit::prepare(AudioFormat format, int /*maxFrames*/)
{
    std::lock_guard lock(mutex_);
    format_ = format;
    channels_ = std::max(format.channels, 0);
    state_.assign(static_cast<std::size_t>(channels_) * bands_.size() * 2, 0.0);
    resetRequested_.store(false, std::memory_order_relaxed);
    publishLocked();
}

void EQUnit::reset() noexcept
{
    resetRequested_.store(true, std::memory_order_release);
}

void EQUnit::publishLocked()
{
    Sections& sections = sections_.writeSlot();
    std::ranges::transform(bands_, sections.begin(),
                           [&](const EQBand& band) { return coefficients(band, format_.sampleRate); });
    sections_.publish();
}

void EQUnit::process(float* interleaved, int frames) noexcept
{
    if (resetRequested_.exchange(false, std::memory_order_acquire))
        std::ranges::fill(state_, 0.0);
    const Sections& sections = sections_.read();
    const int channels = channels_;
    for (std::size_t b = 0; b < sections.size(); ++b) {
        const BiquadCoefficients& s = sections[b];
        for (int ch = 0; ch < channels; ++ch) {
            double* z = &state_[(static_cast<std::size_t>(ch) * sections.size() + b) * 2];
            if (s.isIdentity()) {
                // A band switched back on later starts from silence, not from a stale past.
                z[0] = z[1] = 0;
                continue;
            }
            double z1 = z[0];
            double z2 = z[1];
            float* sample = interleaved + ch;
            for (int i = 0; i < frames; ++i, sample += channels) {
                const double x = *sample;
                const double y = s.b0 * x + z1;
                z1 = s.b1 * x - s.a1 * y + z2;
                z2 = s.b2 * x - s.a2 * y;
                *sample = static_cast<float>(y);
            }
            z[0] = z1;
            z[1] = z2;
        }
    }
}

} // namespace zivo::audio
