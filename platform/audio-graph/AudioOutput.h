// Where the graph's output goes: the sound device, or a test that pulls it.
#pragma once

#include "platform/audio-graph/AudioFormat.h"

#include <chrono>
#include <expected>
#include <functional>
#include <string>

namespace zivo::audio {

// Fills `frames` interleaved frames; runs on the output's render thread.
struct RenderSource {
    void (*render)(void* context, float* interleaved, int frames) noexcept = nullptr;
    void* context = nullptr;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Starts pulling from `source` in `format`. A running output is stopped first.
    virtual std::expected<void, std::string> start(AudioFormat format, RenderSource source) = 0;
    // Returns once the render thread no longer runs `source`.
    virtual void stop() = 0;
    // As stop(), before a start() in another format: a device may stay open, playing silence, until the new
    // one plays, so that no closing of the old one comes between the two streams. stop() closes it too.
    virtual void stopUntilRestart() { stop(); }
    virtual bool isRunning() const = 0;
    // True when the output waits for the graph instead of keeping time: the player node then waits for its
    // decoder rather than playing silence.
    virtual bool isOffline() const = 0;
    // While running: how long after the render source hands a frame over it is heard. Any thread, the render
    // thread's own included: it never waits.
    virtual std::chrono::nanoseconds latency() const = 0;
    // Called on a thread of the output's own when the device is lost or the output devices change.
    virtual void setConfigurationChangeHandler(std::function<void()> handler) = 0;
};

} // namespace zivo::audio
