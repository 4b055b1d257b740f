// An output without a device: whoever drives it pulls the graph's output block by block (tests, offline
// rendering).
#pragma once

#include "platform/audio-graph/AudioOutput.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace zivo::audio {

class NullOutput final : public AudioOutput {
public:
    // offline: the graph waits for its decoder, as when rendering a file; realtime: it does not, so a late
    // decoder shows as under-runs, as on a device.
    enum class Pacing { offline, realtime };

    explicit NullOutput(Pacing pacing = Pacing::offline);

    std::expected<void, std::string> start(AudioFormat format, RenderSource source) override;
    void stop() override;
    bool isRunning() const override;
    bool isOffline() const override;
    // Zero: what is pulled counts as heard.
    std::chrono::nanoseconds latency() const override;
    // A null output has no device to lose.
    void setConfigurationChangeHandler(std::function<void()> handler) override;

    // Renders the next `frames` frames on the calling thread and returns them (valid until the next pull);
    // empty while stopped.
    std::span<const float> pull(int frames);
    // Frames pulled so far, including a pull in progress.
    std::int64_t framesPulled() const;
    AudioFormat format() const;

private:
    const Pacing pacing_;
    mutable std::mutex mutex_;  // start and stop against a pull in progress
    AudioFormat format_;
    RenderSource source_;
    std::vector<float> buffer_;
    std::atomic<std::int64_t> framesPulled_{0};
};

} // namespace zivo::audio
