#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "platform/audio-graph/AudioEngine.h"

#include <QMetaMethod>

namespace zivo {

namespace {

constexpr int tapBufferFrames = 1024;

} // namespace

void AudioPlayerEngine::installMeterTap(audio::AudioEngine& engine, const QPointer<AudioPlayerEngine>& receiver,
                                        std::shared_ptr<MeterMailbox> mailbox)
{
    // The tap's thread reduces each block; the GUI thread only publishes the result.
    engine.mainMixer().installTap(tapBufferFrames, [receiver, mailbox = std::move(mailbox)](const float* interleaved, int frames,
                                                                                             audio::AudioFormat format) {
        auto reading = MeterReading::measure(interleaved, frames, format.channels);
        if (!reading)
            return;
        if (mailbox->watched())
            onGuiThread(receiver, [reading = std::move(*reading)](AudioPlayerEngine& self) { self.showMeters(reading); });
        else
            mailbox->keep(std::move(*reading));
    });
}

void AudioPlayerEngine::showMeters(const MeterReading& reading)
{
    // A block that was on its way when playback paused leaves the meters at rest.
    if (!m_isPlaying)
        return;
    // Blocks kept before anything watched came first.
    collectKeptMeters();
    m_leftSamples = reading.left;
    emit leftSamplesChanged();
    m_rightSamples = reading.right;
    emit rightSamplesChanged();
    assign(m_level, MeterReading::nextLevel(m_level, reading.peak), &AudioPlayerEngine::levelChanged);
}

void AudioPlayerEngine::collectKeptMeters() const
{
    const auto kept = m_meterMailbox->take();
    // Blocks kept while paused are those that would have arrived paused.
    if (!kept || !m_isPlaying)
        return;
    m_leftSamples = kept->left;
    m_rightSamples = kept->right;
    m_level = kept->levelAfter(m_level);
}

void AudioPlayerEngine::resetMeters()
{
    m_meterMailbox->clear();
    assign(m_leftSamples, MeterReading::silentTrace(), &AudioPlayerEngine::leftSamplesChanged);
    assign(m_rightSamples, MeterReading::silentTrace(), &AudioPlayerEngine::rightSamplesChanged);
    assign(m_level, 0.0f, &AudioPlayerEngine::levelChanged);
}

const QList<float>& AudioPlayerEngine::leftSamples() const
{
    collectKeptMeters();
    return m_leftSamples;
}

const QList<float>& AudioPlayerEngine::rightSamples() const
{
    collectKeptMeters();
    return m_rightSamples;
}

float AudioPlayerEngine::level() const
{
    collectKeptMeters();
    return m_level;
}

bool AudioPlayerEngine::isMeterSignal(const QMetaMethod& signal)
{
    return signal == QMetaMethod::fromSignal(&AudioPlayerEngine::leftSamplesChanged)
        || signal == QMetaMethod::fromSignal(&AudioPlayerEngine::rightSamplesChanged)
        || signal == QMetaMethod::fromSignal(&AudioPlayerEngine::levelChanged);
}

void AudioPlayerEngine::connectNotify(const QMetaMethod& signal)
{
    if (!isMeterSignal(signal) || m_meterWatchers++ > 0)
        return;
    m_meterMailbox->setWatched(true);
}

void AudioPlayerEngine::disconnectNotify(const QMetaMethod& signal)
{
    // A disconnection of every signal at once names none: the readings keep coming then.
    if (!isMeterSignal(signal) || --m_meterWatchers > 0)
        return;
    m_meterMailbox->setWatched(false);
}

} // namespace zivo
