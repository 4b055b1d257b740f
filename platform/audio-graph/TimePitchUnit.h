// Changes the playback rate while keeping the pitch. Rate 1 is an exact bypass.
//
// The stretcher's buffers are grown once per format, before rendering needs them, so that rendering never
// allocates: in prepare() when the rate is not 1, otherwise on a thread of the unit's own once the rate first
// leaves 1, the input passing through unchanged until that is done. A format prepared before needs nothing.
#pragma once

#include "platform/audio-graph/AudioFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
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

    // Clamped to [minimumRate, maximumRate]; NaN leaves the rate unchanged. Any thread; never waits for a
    // warm-up. The next render() takes it up, unless the stretcher is still being made ready for the format;
    // should the rate fall so far that the input the stretcher holds back would overflow its buffers, that
    // input (a fraction of a second) is skipped.
    void setRate(float rate);
    float rate() const;

    // Not on the render thread, and not while it runs render() or drain(). Sizes every buffer for blocks of
    // up to maxFrames so that rendering does not allocate. False when the format has more channels than the
    // stretcher takes (maximumChannels) or the stretcher fails to set up: the unit then passes its input
    // through unchanged at every rate. Any sample rate of at least 1 Hz is stretched. Waits for a warm-up of
    // the previous format that is under way.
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
    // A format and block size the stretcher's buffers were grown for, with the room made for output there.
    struct Warmed {
        AudioFormat format;
        int maxFrames;
        std::int64_t reservedOutput;
    };
    // What the input fed to the stretcher is: the unit's input, the warm-up's stand-in for it (owed as
    // output, never counted as consumed), or silence that flushes a drain (neither).
    enum class Feed { input, warmUp, silence };

    void warmUpWhenAsked(std::stop_token stop);
    void warmUp();
    bool readyToStretch() noexcept;
    void discardStretched() noexcept;
    int renderAt(float rate, float* out, int frames, Pull pull, void* context) noexcept;
    int passThrough(float* out, int written, int frames, Pull pull, void* context) noexcept;
    int drainHeld(float* out, int frames) noexcept;
    void applyRate(float rate) noexcept;
    int receive(float* out, int frames) noexcept;
    // Feeds the stretcher through `pull` until `out` holds `frames` frames or `pull` runs dry.
    int stretch(float* out, int written, int frames, Pull pull, void* context, Feed feed) noexcept;
    static int pullSilence(void* context, float* destination, int frames) noexcept;

    std::atomic<float> rate_{1};
    std::atomic<bool> resetRequested_{false};
    std::atomic<std::int64_t> inputFramesConsumed_{0};

    std::mutex requestMutex_;
    std::condition_variable_any warmUpAsked_;
    bool warmUpRequested_ = false;  // under requestMutex_

    std::mutex control_;  // prepare() and the warm-up, one at a time
    std::vector<Warmed> warmed_;
    AudioFormat format_;
    std::unique_ptr<soundtouch::SoundTouch> stretcher_;
    int channels_ = 0;
    int maxFrames_ = 0;
    bool stretchable_ = false;
    // Set once the stretcher is warmed for the prepared format: from then on it and the members below
    // belong to the render thread. Until then rendering passes its input through and touches none of them.
    std::atomic<bool> ready_{false};
    std::int64_t reservedOutput_ = 0;  // output frames the stretcher has room for without allocating
    float appliedRate_ = 1;
    bool stretcherHoldsAudio_ = false;
    bool draining_ = false;         // silence was fed in: output beyond what the input amounts to is padding
    std::int64_t silenceLeft_ = 0;  // frames of silence the current drain may still feed in
    double expectedOutput_ = 0;     // output frames the input pulled so far amounts to at its rates
    std::int64_t producedOutput_ = 0;
    std::vector<float> scratch_;    // input (or draining silence) on its way into the stretcher

    std::jthread warmer_;  // last made, first gone
};

} // namespace zivo::audio
