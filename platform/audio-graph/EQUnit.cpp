/*
 * Keeps the band settings under a mutex and turns them into a plan of filter stages that the
 * render thread picks up without locking. Every change of a band or format rebuilds the whole plan
 * and publishes it; process() then runs the active stages one after another over the block, in
 * place. The delays belong to the render thread, so prepare() may touch them only while process()
 * is not running, and reset() merely leaves a request.
 */
#include "platform/audio-graph/EQUnit.h"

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
// Stays short of half the sample rate, where the sine that the peaking formula divides by reaches
// zero. At 48000 Hz the limit is 23760 Hz.
constexpr double maximumFrequencyOfNyquist = 0.99;
constexpr double minimumBandwidth = 0.05;
constexpr double maximumBandwidth = 5;

BiquadCoefficients coefficients(const EQBand& band, double sampleRate) noexcept
{
    if (band.bypass || sampleRate <= 0 || std::isnan(band.frequency) || std::isnan(band.bandwidth))
        return {};
    // A NaN gain is handed on as it is, because the builders answer it with the identity section.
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

// The stage vectors get their full size here, so publishing a plan only overwrites elements. This
// relies on bands_ being declared before stages_.
EQUnit::EQUnit(int bands)
    : bands_(static_cast<std::size_t>(std::max(bands, 0))),
      stages_(Stages{std::vector<Stage>(bands_.size()), 0})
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

void EQUnit::prepare(AudioFormat format, int)
{
    std::lock_guard lock(mutex_);
    format_ = format;
    channels_ = std::max(format.channels, 0);
    // Two delays for each band of each channel: stereo with 3 bands takes 12 values.
    state_.assign(static_cast<std::size_t>(channels_) * bands_.size() * 2, 0.0);
    resetRequested_.store(false, std::memory_order_relaxed);
    publishLocked();
}

void EQUnit::reset() noexcept
{
    // Only a flag, since clearing the delays here would race with a process() that is using them.
    resetRequested_.store(true, std::memory_order_release);
}

void EQUnit::publishLocked()
{
    Stages& plan = stages_.writeSlot();
    std::size_t active = 0;
    std::size_t passing = bands_.size();
    for (std::size_t band = 0; band < bands_.size(); ++band) {
        const BiquadCoefficients c = coefficients(bands_[band], format_.sampleRate);
        // Active bands fill the plan from the front, identity ones from the back. With 3 bands of
        // which only band 1 is identity, bands 0, 2 and 1 land in places 0, 1 and 2, and active
        // ends at 2. Each stage keeps its band number, so its delays stay its own when its place
        // changes.
        plan.stages[c.isIdentity() ? --passing : active++] = {c.b0, c.b1, c.b2, c.a1, c.a2, band};
    }
    plan.active = active;
    stages_.publish();
}

void EQUnit::Stage::runOne(float* sample, int frames, int stride, double* z) const noexcept
{
    double z1 = z[0], z2 = z[1];
    for (int i = 0; i < frames; ++i, sample += stride) {
        const double x = *sample;
        const double y = b0 * x + z1;
        // Must come before z2 is overwritten, as it needs the value left by the previous sample.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        *sample = static_cast<float>(y);
    }
    z[0] = z1;
    z[1] = z2;
}

// Each recursion is a chain of dependent multiplications: running two channels in one loop lets the
// processor overlap their chains.
void EQUnit::Stage::runTwo(float* sample, int frames, int stride, double* zl, double* zr) const noexcept
{
    double l1 = zl[0], l2 = zl[1], r1 = zr[0], r2 = zr[1];
    for (int i = 0; i < frames; ++i, sample += stride) {
        const double xl = sample[0], xr = sample[1];
        const double yl = b0 * xl + l1, yr = b0 * xr + r1;
        l1 = b1 * xl - a1 * yl + l2;
        r1 = b1 * xr - a1 * yr + r2;
        l2 = b2 * xl - a2 * yl;
        r2 = b2 * xr - a2 * yr;
        sample[0] = static_cast<float>(yl);
        sample[1] = static_cast<float>(yr);
    }
    zl[0] = l1;
    zl[1] = l2;
    zr[0] = r1;
    zr[1] = r2;
}

void EQUnit::process(float* interleaved, int frames) noexcept
{
    // The exchange takes the request and clears it in one step, so a reset arriving after it is
    // kept for the next block.
    if (resetRequested_.exchange(false, std::memory_order_acquire))
        std::ranges::fill(state_, 0.0);
    // One plan serves the whole block; settings changed meanwhile take effect at a later one.
    const Stages& plan = stages_.read();
    const std::size_t bands = plan.stages.size();
    const int channels = channels_;
    const auto delays = [&](int ch, std::size_t band) {
        // With 3 bands, channel 1 and band 2 give (1 * 3 + 2) * 2 = 10, so the delays are elements
        // 10 and 11.
        return &state_[(static_cast<std::size_t>(ch) * bands + band) * 2];
    };
    for (std::size_t s = 0; s < bands; ++s) {
        const Stage& stage = plan.stages[s];
        if (s >= plan.active) {
            // A band switched back on later starts from silence, not from a stale past.
            for (int ch = 0; ch < channels; ++ch)
                delays(ch, stage.band)[0] = delays(ch, stage.band)[1] = 0;
            continue;
        }
        // Channels go in pairs and an odd last one alone: 5 channels run as 0 and 1, 2 and 3, then
        // 4.
        int ch = 0;
        for (; ch + 1 < channels; ch += 2)
            stage.runTwo(interleaved + ch, frames, channels, delays(ch, stage.band), delays(ch + 1, stage.band));
        if (ch < channels)
            stage.runOne(interleaved + ch, frames, channels, delays(ch, stage.band));
    }
}

} // namespace zivo::audio
