/*
 * Runs the graph by pull: the output calls back for frames, the time-pitch unit fetches its input
 * from the player node, and the equaliser and mixer then work in place on the output's buffer.
 * Control calls share one mutex, which the render path doesn't take. Instead, the format and the
 * units' preparation change only after the output has been stopped, so connect() comes before
 * start(). Device changes are moved to the callback queue, where the engine stops before its
 * handler runs.
 */
#include "platform/audio-graph/AudioEngine.h"

#include "platform/audio-graph/DeviceOutput.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace zivo::audio {

AudioEngine::AudioEngine() : AudioEngine(std::make_unique<DeviceOutput>()) {}

AudioEngine::AudioEngine(std::unique_ptr<AudioOutput> output)
    : playerNode_(callbacks_), output_(std::move(output))
{
    // Posting to the queue lets the output's calling thread return without waiting for the mutex
    // or stopping the output itself.
    output_->setConfigurationChangeHandler([this] { callbacks_.async([this] { configurationChanged(); }); });
}

AudioEngine::~AudioEngine()
{
    // Clearing the handler first keeps further changes from being posted while the output stops
    // and the queue drains.
    output_->setConfigurationChangeHandler(nullptr);
    output_->stop();
    // A configuration change already posted runs now, while every member is still there.
    std::promise<void> drained;
    callbacks_.async([&drained] { drained.set_value(); });
    drained.get_future().wait();
}

PlayerNode& AudioEngine::playerNode()
{
    return playerNode_;
}

TimePitchUnit& AudioEngine::timePitch()
{
    return timePitch_;
}

EQUnit& AudioEngine::eq()
{
    return eq_;
}

MainMixer& AudioEngine::mainMixer()
{
    return mainMixer_;
}

AudioOutput& AudioEngine::output()
{
    return *output_;
}

void AudioEngine::connect(AudioFormat format)
{
    std::lock_guard lock(mutex_);
    // The render thread reads the channel count and rate without a lock, so the output has to stop
    // before they change.
    output_->stopUntilRestart();
    format_ = format;
    channels_ = format.channels;
    sampleRate_ = format.sampleRate;
    playerNode_.setChannels(format.channels);
    mainMixer_.setFormat(format);
}

void AudioEngine::disconnect()
{
    std::lock_guard lock(mutex_);
    output_->stop();
    format_.reset();
    channels_ = 0;
    sampleRate_ = 0;
    playerNode_.setChannels(0);
    mainMixer_.setFormat({});
}

std::optional<AudioFormat> AudioEngine::connectedFormat() const
{
    std::lock_guard lock(mutex_);
    return format_;
}

std::expected<void, std::string> AudioEngine::start()
{
    std::lock_guard lock(mutex_);
    if (!format_ || format_->sampleRate <= 0 || format_->channels <= 0)
        return std::unexpected(std::string("nothing is connected"));
    if (output_->isRunning())
        return {};
    // A lost device may go on calling back until it is stopped: the units are prepared only once it is.
    output_->stopUntilRestart();
    timePitch_.prepare(*format_, maxRenderFrames);
    eq_.prepare(*format_, maxRenderFrames);
    // An offline output has the node wait for its input.
    playerNode_.setWaitsForInput(output_->isOffline());
    return output_->start(*format_, {&AudioEngine::renderCallback, this});
}

void AudioEngine::stop()
{
    std::lock_guard lock(mutex_);
    output_->stop();
}

bool AudioEngine::isRunning() const
{
    // Under the lock, so that the output is not asked about a device that a stop is closing.
    std::lock_guard lock(mutex_);
    return output_->isRunning();
}

void AudioEngine::setConfigurationChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    configurationChangeHandler_ = std::move(handler);
}

void AudioEngine::configurationChanged()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        output_->stop();
        handler = configurationChangeHandler_;
    }
    // Called outside the lock: the handler may call start(), which takes the same mutex and would
    // otherwise deadlock.
    if (handler)
        handler();
}

void AudioEngine::renderCallback(void* engine, float* interleaved, int frames) noexcept
{
    static_cast<AudioEngine*>(engine)->render(interleaved, frames);
}

int AudioEngine::pullFromNode(void* engine, float* destination, int frames) noexcept
{
    return static_cast<AudioEngine*>(engine)->playerNode_.pull(destination, frames);
}

// Splits a request into blocks the units were prepared for: 10000 frames become 4096, 4096 and
// 1808.
void AudioEngine::render(float* interleaved, int frames) noexcept
{
    const auto channels = static_cast<std::size_t>(channels_);
    // An output's latency changes as it plays: a sound server's buffer holds more or less when it asks.
    const auto latency = output_->latency();
    playerNode_.setOutputLatency(latency);
    const auto heardAt = std::chrono::steady_clock::now() + latency;
    std::int64_t rendered = 0;
    while (frames > 0) {
        const int count = std::min(frames, maxRenderFrames);
        // Checked before each block, so old sound held in the units is cleared before new input is
        // pulled.
        if (playerNode_.takeDownstreamReset()) {
            timePitch_.reset();
            eq_.reset();
        }
        int written = 0;
        if (playerNode_.isPlaying()) {
            written = timePitch_.render(interleaved, count, &AudioEngine::pullFromNode, this);
            // The segment is played once the time-pitch unit has let out what it still held of it.
            if (const auto segment = written < count ? playerNode_.exhaustedSegment() : 0) {
                written += timePitch_.drain(interleaved + static_cast<std::size_t>(written) * channels,
                                            count - written);
                // A drain that fills the block may have more to give, so the segment is reported
                // as played out only when it falls short.
                if (written < count)
                    playerNode_.segmentPlayedOut(segment);
            }
        }
        // Whatever wasn't written becomes silence, including the whole block when the node isn't
        // playing; the equaliser and mixer still run on it.
        std::fill(interleaved + static_cast<std::size_t>(written) * channels,
                  interleaved + static_cast<std::size_t>(count) * channels, 0.0f);
        eq_.process(interleaved, count);
        // Each block gets its own time of hearing: at 48000 Hz, the second one is heard about 85.3
        // ms after the first.
        mainMixer_.process(interleaved, count,
                           heardAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(static_cast<double>(rendered) / sampleRate_)));
        interleaved += static_cast<std::size_t>(count) * channels;
        frames -= count;
        rendered += count;
    }
}

} // namespace zivo::audio
