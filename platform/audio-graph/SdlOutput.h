// The sound device through SDL2 audio (PulseAudio, PipeWire or ALSA underneath), pulled by SDL's callback.
#pragma once

#include "AudioOutput.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace zivo::audio {

class SdlOutput final : public AudioOutput {
public:
    // Frames per device callback: small enough that a start is heard within a few milliseconds.
    static constexpr int callbackFrames = 256;

    SdlOutput() = default;
    ~SdlOutput() override;
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // Opens the default device; SDL converts from `format` to whatever the device takes.
    std::expected<void, std::string> start(AudioFormat format, RenderSource source) override;
    void stop() override;
    bool isRunning() const override;
    bool isOffline() const override;
    // Watched while running: the device disappearing or the default device changing calls `handler` once.
    void setConfigurationChangeHandler(std::function<void()> handler) override;

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void watch(std::stop_token stop);

    std::uint32_t device_ = 0;
    RenderSource source_;
    int channels_ = 0;
    std::string defaultDevice_;

    std::mutex mutex_;  // the handler and the watcher's wake-up
    std::condition_variable_any wake_;
    std::function<void()> handler_;
    std::jthread watcher_;
};

} // namespace zivo::audio
