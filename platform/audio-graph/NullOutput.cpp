/*
 * Renders the graph into memory on the caller's thread, with no device. start() stores the format
 * and the render source, and each pull() calls that source for one block; one mutex makes start()
 * and stop() wait for a pull under way.
 */
#include "platform/audio-graph/NullOutput.h"

namespace zivo::audio {

NullOutput::NullOutput(Pacing pacing) : pacing_(pacing) {}

std::expected<void, std::string> NullOutput::start(AudioFormat format, RenderSource source)
{
    if (format.sampleRate <= 0 || format.channels <= 0 || !source.render)
        return std::unexpected(std::string("no processing format"));
    std::lock_guard lock(mutex_);
    format_ = format;
    source_ = source;
    return {};
}

void NullOutput::stop()
{
    std::lock_guard lock(mutex_);
    // Clearing the source is what marks the output as stopped; framesPulled_ and format_ keep
    // their values.
    source_ = {};
}

bool NullOutput::isRunning() const
{
    std::lock_guard lock(mutex_);
    return source_.render != nullptr;
}

bool NullOutput::isOffline() const
{
    return pacing_ == Pacing::offline;
}

std::chrono::nanoseconds NullOutput::latency() const
{
    return {};
}

void NullOutput::setConfigurationChangeHandler(std::function<void()>) {}

std::span<const float> NullOutput::pull(int frames)
{
    std::lock_guard lock(mutex_);
    if (!source_.render || frames <= 0)
        return {};
    const auto samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channels);
    // The buffer only grows: 512 stereo frames need 1024 floats, and a later pull of 256 reuses
    // the first 512.
    if (buffer_.size() < samples)
        buffer_.resize(samples);
    // Counted first, so that a completion reporting during this pull already sees these frames.
    framesPulled_.fetch_add(frames);
    source_.render(source_.context, buffer_.data(), frames);
    return {buffer_.data(), samples};
}

std::int64_t NullOutput::framesPulled() const
{
    return framesPulled_.load();
}

AudioFormat NullOutput::format() const
{
    std::lock_guard lock(mutex_);
    return format_;
}

} // namespace zivo::audio
