#include "platform/audio-graph/TimePitchUnit.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zivo::audio {

namespace {

// The stretcher refuses faster sample rates (it throws). Hi-res audio is stretched as if it ran at this
// rate: the stretcher's windows then span a shorter time, which still stretches cleanly.
constexpr double fastestStretcherRate = 192000;

// Smallest block pulled while stretching: at slow rates one output block needs only a few input frames,
// and pulling them one by one would cost more than it saves.
constexpr int minimumPull = 64;

int pullEndlessSilence(void* channels, float* destination, int frames) noexcept
{
    std::fill_n(destination, frames * *static_cast<const int*>(channels), 0.0f);
    return frames;
}

} // namespace

TimePitchUnit::TimePitchUnit() : warmer_([this](std::stop_token stop) { warmUpWhenAsked(stop); }) {}

TimePitchUnit::~TimePitchUnit() = default;

void TimePitchUnit::setRate(float rate)
{
    if (std::isnan(rate))
        return;
    const float clamped = std::clamp(rate, minimumRate, maximumRate);
    rate_.store(clamped, std::memory_order_relaxed);
    if (clamped == 1 || ready_.load(std::memory_order_acquire))
        return;
    {
        std::lock_guard lock(requestMutex_);
        warmUpRequested_ = true;
    }
    warmUpAsked_.notify_one();
}

float TimePitchUnit::rate() const
{
    return rate_.load(std::memory_order_relaxed);
}

bool TimePitchUnit::prepare(AudioFormat format, int maxFrames)
{
    std::lock_guard lock(control_);
    ready_.store(false, std::memory_order_relaxed);
    discardStretched();
    channels_ = std::max(format.channels, 0);
    maxFrames_ = std::max(maxFrames, minimumPull);
    scratch_.assign(static_cast<std::size_t>(maxFrames_) * static_cast<std::size_t>(channels_), 0.0f);
    resetRequested_.store(false, std::memory_order_relaxed);
    inputFramesConsumed_.store(0, std::memory_order_relaxed);
    stretchable_ = channels_ > 0 && channels_ <= maximumChannels && format.sampleRate >= 1;
    if (!stretchable_)
        return false;
    // Nothing the stretcher throws may leave here: the unit passes its input through instead.
    try {
        // Made for the first format rather than with the graph: its library is loaded on first use, and a
        // program that plays nothing never needs it.
        if (!stretcher_) {
            stretcher_ = std::make_unique<soundtouch::SoundTouch>();
            // Only the tempo changes, never the sample rate: there is nothing for an anti-alias filter to do.
            stretcher_->setSetting(SETTING_USE_AA_FILTER, 0);
        }
        stretcher_->setChannels(static_cast<unsigned>(channels_));
        stretcher_->setSampleRate(static_cast<unsigned>(std::lround(std::min(format.sampleRate, fastestStretcherRate))));
    } catch (const std::exception&) {
        stretchable_ = false;
        discardStretched();
        return false;
    }
    format_ = format;
    const auto warmed = std::ranges::find_if(
        warmed_, [&](const Warmed& before) { return before.format == format && before.maxFrames == maxFrames_; });
    if (warmed != warmed_.end()) {
        reservedOutput_ = warmed->reservedOutput;
        ready_.store(true, std::memory_order_release);
    } else if (rate() != 1) {
        warmUp();
    }
    return true;
}

// The unit's own thread, for a rate that leaves 1 after prepare(): the rate is read only after the request
// is taken, so a rate set after an earlier look asks again.
void TimePitchUnit::warmUpWhenAsked(std::stop_token stop)
{
    std::unique_lock request(requestMutex_);
    while (warmUpAsked_.wait(request, stop, [this] { return warmUpRequested_; })) {
        warmUpRequested_ = false;
        request.unlock();
        {
            std::lock_guard lock(control_);
            if (stretchable_ && !ready_.load(std::memory_order_relaxed) && rate() != 1)
                warmUp();
        }
        request.lock();
    }
}

// Runs the stretcher at both ends of the rate range so that its buffers reach the largest size rendering
// can ask of them; it keeps that capacity when cleared, and for every format prepared again later. At the
// fastest rate the input it keeps back is the largest: one large put reaches that size at once. At the
// slowest rate the output comes in the largest pieces: room for reservedOutput_ frames is made there. Under
// control_; the render thread, if running, does not touch the stretcher until ready_ is set.
void TimePitchUnit::warmUp()
{
    std::vector<float> out(scratch_.size());
    for (float rate : {maximumRate, minimumRate}) {
        discardStretched();
        stretcher_->setTempo(rate);
        appliedRate_ = rate;
        if (rate == maximumRate) {
            const auto frames = static_cast<std::size_t>(
                2 * (maxFrames_ + stretcher_->getSetting(SETTING_NOMINAL_INPUT_SEQUENCE) +
                     stretcher_->getSetting(SETTING_INITIAL_LATENCY)));
            const std::vector<float> silence(frames * static_cast<std::size_t>(channels_), 0.0f);
            stretcher_->putSamples(silence.data(), static_cast<unsigned>(frames));
            stretcherHoldsAudio_ = true;
        } else {
            reservedOutput_ = 8 * (maxFrames_ + static_cast<std::int64_t>(minimumPull / minimumRate)) +
                              4 * stretcher_->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
            const std::vector<float> silence(static_cast<std::size_t>(minimumPull * channels_), 0.0f);
            while (stretcher_->numSamples() < reservedOutput_)
                stretcher_->putSamples(silence.data(), minimumPull);
            stretcherHoldsAudio_ = true;
        }
        for (int block = 0; block < 2; ++block)
            stretch(out.data(), receive(out.data(), maxFrames_), maxFrames_, pullEndlessSilence, &channels_,
                    Feed::warmUp);
        for (int block = 0; block < 2; ++block)
            drainHeld(out.data(), maxFrames_);
    }
    discardStretched();
    warmed_.push_back({format_, maxFrames_, reservedOutput_});
    ready_.store(true, std::memory_order_release);
}

void TimePitchUnit::reset() noexcept
{
    inputFramesConsumed_.store(0, std::memory_order_relaxed);
    resetRequested_.store(true, std::memory_order_release);
}

std::int64_t TimePitchUnit::inputFramesConsumed() const
{
    return inputFramesConsumed_.load(std::memory_order_relaxed);
}

// Render thread: whether the stretcher is its own, with a pending reset applied. Before the warm-up there
// is nothing stretched for a reset to drop.
bool TimePitchUnit::readyToStretch() noexcept
{
    const bool reset = resetRequested_.exchange(false, std::memory_order_acquire);
    if (!ready_.load(std::memory_order_acquire))
        return false;
    if (reset)
        discardStretched();
    return true;
}

void TimePitchUnit::discardStretched() noexcept
{
    if (stretcherHoldsAudio_)
        stretcher_->clear();
    stretcherHoldsAudio_ = false;
    draining_ = false;
    expectedOutput_ = 0;
    producedOutput_ = 0;
}

int TimePitchUnit::receive(float* out, int frames) noexcept
{
    if (!stretcherHoldsAudio_ || frames <= 0)
        return 0;
    const int received = static_cast<int>(stretcher_->receiveSamples(out, static_cast<unsigned>(frames)));
    producedOutput_ += received;
    return received;
}

int TimePitchUnit::render(float* out, int frames, Pull pull, void* context) noexcept
{
    if (!readyToStretch())
        return passThrough(out, 0, frames, pull, context);
    return renderAt(rate_.load(std::memory_order_relaxed), out, frames, pull, context);
}

int TimePitchUnit::renderAt(float rate, float* out, int frames, Pull pull, void* context) noexcept
{
    // Audio already stretched at an earlier rate comes first. A drain left unfinished ends here, and so does
    // a return to rate 1: the input the stretcher holds back (up to a tenth of a second) comes out at the
    // rate it was taken in at, so that nothing is skipped, and only then does the input pass through.
    const bool stretching = rate != 1;
    int written = 0;
    if (draining_ || (!stretching && stretcherHoldsAudio_)) {
        written = drainHeld(out, frames);
        if (written < frames)
            discardStretched();
    } else {
        written = receive(out, frames);
    }
    if (stretching) {
        applyRate(rate);
        return stretch(out, written, frames, pull, context, Feed::input);
    }
    return passThrough(out, written, frames, pull, context);
}

int TimePitchUnit::passThrough(float* out, int written, int frames, Pull pull, void* context) noexcept
{
    if (channels_ == 0)
        return 0;
    std::int64_t pulled = 0;
    while (written < frames) {
        const int got = pull(context, out + written * channels_, frames - written);
        if (got <= 0)
            break;
        written += got;
        pulled += got;
    }
    inputFramesConsumed_.fetch_add(pulled, std::memory_order_relaxed);
    return written;
}

void TimePitchUnit::applyRate(float rate) noexcept
{
    if (rate == appliedRate_)
        return;
    // The input the stretcher holds back comes out at the new rate all at once. Should that not fit the
    // room made in prepare() (the rate fell by a large factor), the held-back input goes instead: a skip of
    // a fraction of a second rather than an allocation on the render thread.
    if (stretcherHoldsAudio_ &&
        stretcher_->numUnprocessedSamples() / static_cast<double>(rate) + stretcher_->numSamples() >
            static_cast<double>(reservedOutput_))
        discardStretched();
    stretcher_->setTempo(rate);
    appliedRate_ = rate;
}

int TimePitchUnit::stretch(float* out, int written, int frames, Pull pull, void* context, Feed feed) noexcept
{
    while (written < frames) {
        // Only about as much input as the block needs: at slow rates a large pull would pile up output.
        const int want = std::clamp(static_cast<int>(std::ceil((frames - written) * appliedRate_)), minimumPull,
                                    maxFrames_);
        const int got = pull(context, scratch_.data(), want);
        if (got <= 0)
            break;
        stretcher_->putSamples(scratch_.data(), static_cast<unsigned>(got));
        stretcherHoldsAudio_ = true;
        if (feed != Feed::silence)
            expectedOutput_ += got / static_cast<double>(appliedRate_);
        if (feed == Feed::input)
            inputFramesConsumed_.fetch_add(got, std::memory_order_relaxed);
        written += receive(out + written * channels_, frames - written);
    }
    return written;
}

int TimePitchUnit::pullSilence(void* context, float* destination, int frames) noexcept
{
    auto& unit = *static_cast<TimePitchUnit*>(context);
    const auto n = static_cast<int>(std::min<std::int64_t>(frames, unit.silenceLeft_));
    std::fill_n(destination, n * unit.channels_, 0.0f);
    unit.silenceLeft_ -= n;
    return n;
}

int TimePitchUnit::drain(float* out, int frames) noexcept
{
    return readyToStretch() ? drainHeld(out, frames) : 0;
}

int TimePitchUnit::drainHeld(float* out, int frames) noexcept
{
    if (!stretcherHoldsAudio_)
        return 0;
    // The stretcher keeps back the input it still needs to compare against; silence pushes that out. The
    // budget ends the drain should the stretcher, against expectation, hold on to it.
    if (!draining_) {
        draining_ = true;
        silenceLeft_ = 4 * (static_cast<std::int64_t>(maxFrames_) +
                            stretcher_->getSetting(SETTING_NOMINAL_INPUT_SEQUENCE) +
                            stretcher_->getSetting(SETTING_INITIAL_LATENCY));
    }
    const std::int64_t owed = std::max<std::int64_t>(0, std::llround(expectedOutput_) - producedOutput_);
    const auto target = static_cast<int>(std::min<std::int64_t>(frames, owed));
    const int written = stretch(out, receive(out, target), target, pullSilence, this, Feed::silence);
    if (written == owed || silenceLeft_ == 0)
        discardStretched();
    return written;
}

} // namespace zivo::audio
