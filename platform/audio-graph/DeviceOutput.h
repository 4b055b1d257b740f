// The sound device as the program plays to it: the sound server when one answers, else SDL2, which plays
// to ALSA on machines without one.
#pragma once

#include "platform/audio-graph/AudioOutput.h"
#include "platform/audio-graph/PulseOutput.h"
#include "platform/audio-graph/SdlOutput.h"

#include <atomic>

namespace zivo::audio {

class DeviceOutput final : public AudioOutput {
public:
    DeviceOutput() = default;
    ~DeviceOutput() override;
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    // Asks the server at every start: one that comes or goes between tracks is found.
    std::expected<void, std::string> start(AudioFormat format, RenderSource source) override;
    void stop() override;
    void stopUntilRestart() override;
    bool isRunning() const override;
    bool isOffline() const override;
    std::chrono::nanoseconds latency() const override;
    void setConfigurationChangeHandler(std::function<void()> handler) override;

private:
    PulseOutput server_;
    SdlOutput fallBack_;
    std::atomic<AudioOutput*> active_{&server_};  // read by the render thread
};

} // namespace zivo::audio
