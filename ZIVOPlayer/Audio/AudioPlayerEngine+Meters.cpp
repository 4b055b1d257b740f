#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "platform/audio-graph/AudioEngine.h"

namespace zivo {

namespace {

constexpr int tapBufferFrames = 1024;

} // namespace

void AudioPlayerEngine::installMeterTap(audio::AudioEngine& engine, const QPointer<AudioPlayerEngine>& receiver)
{
    // The tap's thread reduces each block; the GUI thread only publishes the result.
    engine.mainMixer().installTap(tapBufferFrames, [receiver](const float* interleaved, int frames, audio::AudioFormat format) {
        if (auto reading = MeterReading::measure(interleaved, frames, format.channels))
            onGuiThread(receiver, [reading = std::move(*reading)](AudioPlayerEngine& self) { self.showMeters(reading); });
    });
}

void AudioPlayerEngine::showMeters(const MeterReading& reading)
{
    // A block that was on its way when playback paused leaves the meters at rest.
    if (!m_isPlaying)
        return;
    m_leftSamples = reading.left;
    emit leftSamplesChanged();
    m_rightSamples = reading.right;
    emit rightSamplesChanged();
    assign(m_level, MeterReading::nextLevel(m_level, reading.peak), &AudioPlayerEngine::levelChanged);
}

void AudioPlayerEngine::resetMeters()
{
    assign(m_leftSamples, MeterReading::silentTrace(), &AudioPlayerEngine::leftSamplesChanged);
    assign(m_rightSamples, MeterReading::silentTrace(), &AudioPlayerEngine::rightSamplesChanged);
    assign(m_level, 0.0f, &AudioPlayerEngine::levelChanged);
}

} // namespace zivo
