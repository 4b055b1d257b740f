// Changes the playback rate while keeping the pitch. Rate 1 is an exact bypass.
#pragma once

#include "platform/audio-graph/AudioFormat.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace zivo::audio {

class TimePitchUnit {
public:
    static constexpr float minimumRate = 1.0f / 32;
    static constexpr float maximumRate = 32;
    static constexpr int maximumChannels = 16;

    // Writes up to `frames` frames of input into `destination`; returns how many it wrote, 0 when no more
    // input is there for now. Called on the render thread.
    using Pull = int (*)(void* context, float* destination, int frames) noexcept;

    TimePitchUnit();
    ~TimePitchUnit();
    TimePitchUnit(const TimePitchUnit&) = delete;
    TimePitchUnit& operator=(const TimePitchUnit&) = delete;

    // Clamped to [minimumRate, maximumRate]; NaN leaves the rate unchanged. Any thread. The next render()
    // takes it up; should the rate fall so far that the input the stretcher holds back would overflow its
    // buffers, that input (a fraction of a second) is skipped.
    void setRate(float rate);
    float rate() const;

    // Not on the render thread, and not while it runs render() or drain(). Sizes every buffer for blocks of
    // up to maxFrames so that rendering does not allocate. False when the format has more channels than the
    // stretcher takes (maximumChannels) or the stretcher fails to set up: the unit then passes its input
    // through unchanged at every rate. Any sample rate of at least 1 Hz is stretched.
    bool prepare(AudioFormat format, int maxFrames);
    // Drops buffered audio before the next render() (after a seek or stop) and zeroes
    // inputFramesConsumed(); any thread.
    void reset() noexcept;

    // Render thread: fills `out` with up to `frames` frames, pulling input through `pull` in blocks of at
    // most prepare()'s maxFrames; returns the frames written, fewer when the input runs short.
    int render(float* out, int frames, Pull pull, void* context) noexcept;
    // Render thread, once the input has ended: writes the audio still held inside the unit (its processing
    // latency), returns the frames written; 0 when nothing is left.
    int drain(float* out, int frames) noexcept;

    // Input frames pulled since prepare() or reset().
    std::int64_t inputFramesConsumed() const;

private:
    void applyPendingReset() noexcept;
    void discardStretched() noexcept;
    void warmUp();
    int renderAt(float rate, float* out, int frames, Pull pull, void* context) noexcept;
    void applyRate(float rate) noexcept;
    int receive(float* out, int frames) noexcept;
    // Feeds the stretcher through `pull` until `out` holds `frames` frames or `pull` runs dry; silence that
    // is not input (isInput false) counts neither as consumed nor as owed output.
    int stretch(float* out, int written, int frames, Pull pull, void* context, bool isInput) noexcept;
    static int pullSilence(void* context, float* destination, int frames) noexcept;

    std::atomic<float> rate_{1};
    std::atomic<bool> resetRequested_{false};
    std::atomic<std::int64_t> inputFramesConsumed_{0};

    std::unique_ptr<soundtouch::SoundTouch> stretcher_;
    int channels_ = 0;
    int maxFrames_ = 0;
    bool stretchable_ = false;
    std::int64_t reservedOutput_ = 0;  // output frames the stretcher has room for without allocating
    float appliedRate_ = 1;
    bool stretcherHoldsAudio_ = false;
    bool draining_ = false;         // silence was fed in: output beyond what the input amounts to is padding
    std::int64_t silenceLeft_ = 0;  // frames of silence the current drain may still feed in
    double expectedOutput_ = 0;     // output frames the input pulled so far amounts to at its rates
    std::int64_t producedOutput_ = 0;
    std::vector<float> scratch_;    // input (or draining silence) on its way into the stretcher
};

} // namespace zivo::audio
