/*
 * Filters a player item's sound in place as it is rendered. attach hangs the object on the item
 * through callbacks that forward to prepare, process and unprepare; process needs prepare to have
 * run, since that makes the filter states. setWantedGain and setWantedBands only store values and
 * raise a version; process has refreshCoefficients turn them into filter sections, then runs each
 * channel through them. The lock covers the wanted values alone: the rest belongs to the render
 * side and is used without it.
 */
#include "ZIVOPlayer/Video/VideoAudioTap.h"

#include "platform/media/MediaPlayer.h"
#include "platform/media/URLAsset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zivo {

namespace {

using audio::BiquadCoefficients;

// Bands at or above 0.45 of the sample rate, and sample rates that are no number of samples a second,
// leave the signal alone: the sections would no longer be filters of that band, or no numbers at all.
bool carries(double frequency, double sampleRate)
{
    // At 8000 Hz the limit is 3600 Hz: the high shelf at 5000 Hz drops out, while the low and
    // middle bands still work.
    return std::isfinite(sampleRate) && sampleRate > 0 && frequency < 0.45 * sampleRate;
}

// A peak of Q 0.6 at the middle band.
BiquadCoefficients peakingSection(double gainDB, double sampleRate)
{
    if (std::isnan(gainDB) || std::abs(gainDB) <= 0.01)
        return {};
    // A is the square root of the linear gain, because it enters above and below the fraction and
    // the peak reaches its square: for 6 dB, A is about 1.41 and the gain at 1200 Hz about 2. The
    // 1.2 is twice the Q, and all terms are divided by a0 because filter assumes a leading
    // feedback coefficient of 1.
    const double A = std::pow(10.0, gainDB / 40);
    const double w0 = 2 * std::numbers::pi * VideoAudioTap::midFrequency / sampleRate;
    const double alpha = std::sin(w0) / 1.2;
    const double a0 = 1 + alpha / A;
    const auto b1 = float(-2 * std::cos(w0) / a0);
    return {float((1 + alpha * A) / a0), b1, float((1 - alpha * A) / a0), b1, float((1 - alpha / A) / a0)};
}

BiquadCoefficients section(BiquadCoefficients (*shelf)(double, double, double) noexcept, double frequency, double gainDB,
                           double sampleRate)
{
    if (!carries(frequency, sampleRate))
        return {};
    return shelf ? shelf(frequency, gainDB, sampleRate) : peakingSection(gainDB, sampleRate);
}

// Transposed direct form II.
inline float filter(const BiquadCoefficients& c, BiquadState& s, float x)
{
    const float y = c.b0 * x + s.z1;
    // z1 takes in the old z2, so it has to be updated before z2 is.
    s.z1 = c.b1 * x - c.a1 * y + s.z2;
    s.z2 = c.b2 * x - c.a2 * y;
    return y;
}

bool isFinite(const BiquadState& state)
{
    return std::isfinite(state.z1) && std::isfinite(state.z2);
}

std::shared_ptr<VideoAudioTap>& holderOf(void* storage)
{
    return *static_cast<std::shared_ptr<VideoAudioTap>*>(storage);
}

} // namespace

// The object must already be owned by a shared_ptr, or shared_from_this throws.
void VideoAudioTap::attach(media::PlayerItem& item, const media::URLAsset& asset)
{
    if (asset.audioTrackCount() == 0)
        return;
    media::AudioProcessingTapCallbacks callbacks;
    // The platform's tap holds this object from its creation until it is finalized.
    auto* holder = new std::shared_ptr<VideoAudioTap>(shared_from_this());
    callbacks.clientInfo = holder;
    // The holder is passed on as the tap's storage, so the other callbacks get the same pointer
    // back and reach the object through holderOf.
    callbacks.init = [](void* clientInfo) { return clientInfo; };
    callbacks.finalize = [](void* storage) { delete &holderOf(storage); };
    callbacks.prepare = [](void* storage, const media::AudioStreamFormat& format) { holderOf(storage)->prepare(format); };
    callbacks.unprepare = [](void* storage) { holderOf(storage)->unprepare(); };
    callbacks.process = [](void* storage, media::AudioBufferList& buffers, std::size_t frameCount) {
        holderOf(storage)->process(buffers, frameCount);
    };
    auto tap = media::AudioProcessingTap::create(callbacks);
    if (!tap) {
        delete holder;
        return;
    }
    item.setAudioTap(std::move(tap));
}

void VideoAudioTap::setWantedGain(float gain)
{
    std::lock_guard lock(m_lock);
    m_wanted.gain = gain;
    ++m_wanted.version;
}

void VideoAudioTap::setWantedBands(double low, double mid, double high)
{
    std::lock_guard lock(m_lock);
    m_wanted.low = low;
    m_wanted.mid = mid;
    m_wanted.high = high;
    ++m_wanted.version;
}

void VideoAudioTap::prepare(const media::AudioStreamFormat& format)
{
    m_sampleRate = format.sampleRate;
    m_channelCount = std::max(format.channelsPerFrame, 1u);
    m_isFloat32 = format.isFloat && format.bitsPerChannel == 32;
    m_isNonInterleaved = format.isNonInterleaved;
    // Streams of more channels than a buffer list carries pass by untouched.
    m_states.reset(m_channelCount <= media::AudioBufferList::capacity ? new BiquadState[m_channelCount * 3]() : nullptr);
    // Wanted versions start at 0 and only rise, so -1 matches none and the sections are computed
    // again for the new sample rate.
    m_appliedVersion = -1;
}

void VideoAudioTap::unprepare()
{
    m_states.reset();
}

void VideoAudioTap::refreshCoefficients()
{
    Wanted wanted;
    {
        // A busy lock leaves the old sections in use; the version is not recorded then, so the
        // next buffer tries again.
        std::unique_lock lock(m_lock, std::try_to_lock);
        if (!lock.owns_lock() || m_wanted.version == m_appliedVersion)
            return;
        wanted = m_wanted;
    }
    m_appliedVersion = wanted.version;
    m_gain = wanted.gain;
    const BiquadCoefficients sections[3] = {
        section(BiquadCoefficients::lowShelf, lowFrequency, wanted.low, m_sampleRate),
        section(nullptr, midFrequency, wanted.mid, m_sampleRate),
        section(BiquadCoefficients::highShelf, highFrequency, wanted.high, m_sampleRate),
    };
    // Each band is compared by itself: moving one knob clears that band's states only, and the
    // other bands run on without a break.
    BiquadCoefficients* current[3] = {&m_low, &m_mid, &m_high};
    for (int band = 0; band < 3; ++band) {
        if (*current[band] == sections[band])
            continue;
        *current[band] = sections[band];
        // What a section remembers of other coefficients would ring through the new ones.
        if (m_states)
            for (unsigned channel = 0; channel < m_channelCount; ++channel)
                m_states[channel * 3 + band] = {};
    }
    const auto flat = [](double gain) { return std::abs(gain) < 0.01; };
    m_isFlat = flat(wanted.low) && flat(wanted.mid) && flat(wanted.high);
}

void VideoAudioTap::process(media::AudioBufferList& buffers, std::size_t frameCount)
{
    if (!m_isFloat32 || !m_states)
        return;
    refreshCoefficients();
    // With flat bands and a gain of 1 the samples are not written at all, not even limited.
    if (m_isFlat && std::abs(m_gain - 1) < 0.0001f)
        return;
    if (!m_isNonInterleaved) {
        const media::AudioBuffer& buffer = buffers.buffers[0];
        if (buffers.count == 0 || !buffer.data || buffer.channels != m_channelCount)
            return;
        // The buffer may hold fewer frames than announced: 4096 bytes of stereo floats are 4096 /
        // 8 = 512 frames. Interleaved channels start one sample apart and advance by the channel
        // count.
        const std::size_t frames = std::min(frameCount, buffer.bytes / (sizeof(float) * m_channelCount));
        for (unsigned channel = 0; channel < m_channelCount; ++channel)
            run(static_cast<float*>(buffer.data) + channel, frames, m_channelCount, &m_states[channel * 3]);
        return;
    }
    for (unsigned channel = 0; channel < std::min(buffers.count, m_channelCount); ++channel) {
        const media::AudioBuffer& buffer = buffers.buffers[channel];
        if (!buffer.data || buffer.channels != 1)
            continue;
        run(static_cast<float*>(buffer.data), std::min(frameCount, buffer.bytes / sizeof(float)), 1, &m_states[channel * 3]);
    }
}

void VideoAudioTap::run(float* samples, std::size_t frames, std::size_t stride, BiquadState* state)
{
    // The states are worked on as local copies and written back at the end, so that the next
    // buffer continues where this one left off.
    BiquadState low = state[0];
    BiquadState mid = state[1];
    BiquadState high = state[2];
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float& sample = samples[frame * stride];
        float y = sample;
        if (!m_isFlat)
            y = filter(m_high, high, filter(m_mid, mid, filter(m_low, low, y)));
        y *= m_gain;
        // A sample of 0.8 at a gain of 1.5 comes to 1.2 and is limited to 1.
        sample = std::max(std::min(y, 1.0f), -1.0f);
    }
    // A state that ran away (a not-a-number sample on the way) starts again from silence.
    for (BiquadState* s : {&low, &mid, &high})
        if (!isFinite(*s))
            *s = {};
    state[0] = low;
    state[1] = mid;
    state[2] = high;
}

} // namespace zivo
