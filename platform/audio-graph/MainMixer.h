// The end of the graph: applies the output volume and feeds an optional tap that sees the output in
// fixed-size blocks on a thread of its own, each once it is heard.
#pragma once

#include "platform/audio-graph/AudioFormat.h"
#include "platform/audio-graph/RenderEpoch.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zivo::audio {

// One block of the mixer's output, interleaved, in the mixer's format; valid during the call only.
using TapBlock = std::function<void(const float* interleaved, int frames, AudioFormat format)>;

class MainMixer {
public:
    MainMixer();
    ~MainMixer();
    MainMixer(const MainMixer&) = delete;
    MainMixer& operator=(const MainMixer&) = delete;

    // Any thread. 1 is unity gain; a negative volume is silence and one that is not finite is ignored.
    void setOutputVolume(float volume);
    float outputVolume() const;

    // Control side. Blocks of exactly `bufferFrames` frames reach `block` in order on the tap's thread,
    // never on the render thread, each once its first frame is heard; a tap installed before replaces it.
    // Output the tap is too slow to take is dropped from the tap only, and counted.
    void installTap(int bufferFrames, TapBlock block);
    void removeTap();
    std::int64_t droppedTapFrames() const;

    // Engine side, not while rendering: the format the mixer runs in; an installed tap follows it.
    void setFormat(AudioFormat format);
    // Render thread: no allocation, lock or I/O. The first of the frames is heard at `heardAt`, the others
    // one by one after it.
    void process(float* interleaved, int frames, std::chrono::steady_clock::time_point heardAt) noexcept;

private:
    class Tap;

    void replaceTapLocked();

    std::atomic<float> volume_{1};
    std::atomic<std::int64_t> droppedTapFrames_{0};

    std::mutex mutex_;  // the control side only
    AudioFormat format_;
    int tapFrames_ = 0;
    TapBlock tapBlock_;
    std::unique_ptr<Tap> tap_;

    std::atomic<int> renderChannels_{0};
    std::atomic<Tap*> renderTap_{nullptr};
    RenderEpoch epoch_;
};

} // namespace zivo::audio
