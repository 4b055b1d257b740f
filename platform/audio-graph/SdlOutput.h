// The sound device through SDL2 audio (PulseAudio, PipeWire or ALSA underneath), pulled by SDL's callback.
#pragma once

#include "platform/audio-graph/AudioOutput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zivo::audio {

class SdlOutput final : public AudioOutput {
public:
    // Frames per device callback at `sampleRate`: the time 1024 frames take at 44.1 kHz (23 ms), at least.
    // SDL's PulseAudio backend keeps no more than one callback's worth queued, so the buffer's time is what
    // a loaded machine has to come back before the device runs dry: 512 frames at 44.1 kHz gave 6 to 22
    // audible gaps in 15 s of playback where 1024 gave none, and 1024 frames at 384 kHz (2.7 ms) left over
    // half of a tone silent. A press of play waits half a callback on average: 12 ms.
    static int callbackFrames(int sampleRate);

    SdlOutput() = default;
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // Opens the default device; SDL converts from `format` to whatever the device takes. A device kept by
    // stopUntilRestart() closes once the new one plays: SDL's close waits two buffers' time for it to drain.
    std::expected<void, std::string> start(AudioFormat format, RenderSource source) override;
    void stop() override;
    void stopUntilRestart() override;
    bool isRunning() const override;
    bool isOffline() const override;
    // The callback's buffer, which the device queues before playing it.
    std::chrono::nanoseconds latency() const override;
    // Watched while running: the device disappearing, or the default device or the set of output devices
    // changing, calls `handler` once.
    void setConfigurationChangeHandler(std::function<void()> handler) override;

private:
    // What a device's callback renders; silence once held.
    struct Stream {
        RenderSource source;
        int channels = 0;
        std::atomic<bool> held{false};
    };

    static void callback(void* stream, std::uint8_t* bytes, int length);
    void watch(std::stop_token stop, std::uint32_t device);
    void closeHeld();

    std::atomic<std::uint32_t> device_{0};  // read by isRunning() on any thread
    std::unique_ptr<Stream> stream_;
    std::uint32_t heldDevice_ = 0;
    std::unique_ptr<Stream> heldStream_;
    std::atomic<std::chrono::nanoseconds::rep> latency_{0};  // read by the render thread
    std::string devices_;

    std::mutex mutex_;  // the handler, and the watcher's wait between looks
    std::condition_variable_any wake_;
    std::function<void()> handler_;
    std::jthread watcher_;
};

} // namespace zivo::audio
