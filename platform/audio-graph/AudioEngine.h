// The audio graph: player node -> time-pitch -> equaliser -> main mixer -> output, all in one processing
// format. The units are attached when the engine is made; connect() wires them in a format, start() opens
// the output.
#pragma once

#include "platform/audio-graph/AudioOutput.h"
#include "platform/audio-graph/EQUnit.h"
#include "platform/audio-graph/MainMixer.h"
#include "platform/audio-graph/PlayerNode.h"
#include "platform/audio-graph/TimePitchUnit.h"
#include "platform/base/WorkQueue.h"

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace zivo::audio {

class AudioEngine {
public:
    // The largest block the units process at once; outputs may ask for more.
    static constexpr int maxRenderFrames = 4096;

    // The sound device (the sound server, else SDL2) by default.
    AudioEngine();
    explicit AudioEngine(std::unique_ptr<AudioOutput> output);
    // Stops the output; the completion of a segment still scheduled runs (as dropped) before this returns.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    PlayerNode& playerNode();
    TimePitchUnit& timePitch();
    EQUnit& eq();
    MainMixer& mainMixer();
    AudioOutput& output();

    // Control thread. Wires the chain in `format`, stopping a running engine first.
    void connect(AudioFormat format);
    // Takes the chain apart; the engine then cannot start.
    void disconnect();
    std::optional<AudioFormat> connectedFormat() const;

    // Prepares the units and starts the output; fails when nothing is connected or the device refuses.
    std::expected<void, std::string> start();
    // The output stops pulling; the player node keeps its state.
    void stop();
    bool isRunning() const;

    // Called on the engine's callback thread after the output's device was lost or changed; the engine has
    // stopped by then and start() opens the device anew.
    void setConfigurationChangeHandler(std::function<void()> handler);

private:
    static void renderCallback(void* engine, float* interleaved, int frames) noexcept;
    void render(float* interleaved, int frames) noexcept;
    static int pullFromNode(void* engine, float* destination, int frames) noexcept;
    void configurationChanged();

    base::WorkQueue callbacks_{"zivo.audio-callbacks"};  // first made, last gone: the node posts to it
    PlayerNode playerNode_;
    TimePitchUnit timePitch_;
    EQUnit eq_;
    MainMixer mainMixer_;
    std::unique_ptr<AudioOutput> output_;

    mutable std::mutex mutex_;  // the control side
    std::optional<AudioFormat> format_;
    std::function<void()> configurationChangeHandler_;
    int channels_ = 0;          // read by the render thread while the output runs, as is the rate
    double sampleRate_ = 0;
};

} // namespace zivo::audio
