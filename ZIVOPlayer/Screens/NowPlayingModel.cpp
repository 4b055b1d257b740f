/*
 * Derives display values from a shared player and holds only the scrubbing state itself. Player
 * signals are merged into three of its own, for repeat, position and knobs, and each makes the
 * properties bound to it read the player again. Scrubbing runs from beginScrub() through
 * setScrubValue() to endScrub(); in between, the shown position and both time texts follow the
 * thumb instead of the player. Without a player the getters fall back to fixed defaults.
 */
#include "ZIVOPlayer/Screens/NowPlayingModel.h"

#include "ZIVOPlayer/Screens/ModelSource.h"
#include "ZIVOPlayer/Core/PlaybackText.h"

#include <algorithm>

namespace zivo {

NowPlayingModel::NowPlayingModel(QObject* parent) : QObject(parent) {}

void NowPlayingModel::setEngine(AudioPlayerEngine* engine)
{
    if (!replaceSource(m_engine, engine, this))
        return;
    if (engine) {
        connect(engine, &AudioPlayerEngine::repeatModeChanged, this, &NowPlayingModel::repeatChanged);
        connect(engine, &AudioPlayerEngine::positionChanged, this, &NowPlayingModel::positionShown);
        connect(engine, &AudioPlayerEngine::durationChanged, this, &NowPlayingModel::positionShown);
        // These signals share one member-pointer type, which lets a single loop connect them all
        // to knobsChanged.
        for (const auto knob : {&AudioPlayerEngine::volumeChanged, &AudioPlayerEngine::speedChanged,
                                &AudioPlayerEngine::lowChanged, &AudioPlayerEngine::midChanged,
                                &AudioPlayerEngine::highChanged})
            connect(engine, knob, this, &NowPlayingModel::knobsChanged);
    }
    // Sent for a null player too, so that bindings drop the former player's values.
    emit engineChanged();
    emit repeatChanged();
    emit positionShown();
    emit knobsChanged();
}

QString NowPlayingModel::repeatSymbol() const
{
    return repeatMode() == RepeatMode::one ? QStringLiteral("repeat.1") : QStringLiteral("repeat");
}

bool NowPlayingModel::repeatIsOn() const
{
    return repeatMode() != RepeatMode::off;
}

QString NowPlayingModel::repeatLabel() const
{
    return label(repeatMode());
}

void NowPlayingModel::cycleRepeat()
{
    if (!m_engine)
        return;
    // The remainder wraps the last mode to the first: in the order off, all, one, position 2 gives
    // (2 + 1) % 3 = 0, which is off.
    const auto position = std::ranges::find(allRepeatModes, m_engine->repeatMode()) - allRepeatModes.begin();
    m_engine->setRepeatMode(allRepeatModes[(position + 1) % allRepeatModes.size()]);
}

double NowPlayingModel::shownPosition() const
{
    if (m_scrubbing)
        return m_scrubValue;
    return m_engine ? m_engine->position() : 0;
}

double NowPlayingModel::sliderMaximum() const
{
    // Never an empty range, also with nothing loaded.
    return std::max(duration(), 0.1);
}

QString NowPlayingModel::elapsedText() const
{
    return playbackText::timeText(shownPosition());
}

QString NowPlayingModel::remainingText() const
{
    return playbackText::remainingText(duration(), shownPosition());
}

void NowPlayingModel::beginScrub()
{
    m_scrubbing = true;
    // Starts at the player's position, so the display does not jump and letting go without moving
    // seeks to where the scrub began.
    m_scrubValue = m_engine ? m_engine->position() : 0;
    emit positionShown();
}

void NowPlayingModel::setScrubValue(double seconds)
{
    // shownPosition is writable and lands here, so writes outside a scrub are dropped.
    if (!m_scrubbing || m_scrubValue == seconds)
        return;
    m_scrubValue = seconds;
    emit positionShown();
}

void NowPlayingModel::endScrub()
{
    if (!m_scrubbing)
        return;
    // Seeks while still scrubbing, so position signals sent during the call show the thumb's value
    // and not the old position.
    if (m_engine)
        m_engine->seek(m_scrubValue);
    m_scrubbing = false;
    emit positionShown();
}

QString NowPlayingModel::volumeText() const
{
    return playbackText::volumeText(m_engine ? m_engine->volume() : 0);
}

QString NowPlayingModel::speedText() const
{
    // Normal speed is 1, so that is the fallback here, unlike the 0 of the other knobs.
    return playbackText::speedText(m_engine ? m_engine->speed() : 1);
}

QString NowPlayingModel::lowText() const
{
    return playbackText::gainText(m_engine ? m_engine->low() : 0);
}

QString NowPlayingModel::midText() const
{
    return playbackText::gainText(m_engine ? m_engine->mid() : 0);
}

QString NowPlayingModel::highText() const
{
    return playbackText::gainText(m_engine ? m_engine->high() : 0);
}

} // namespace zivo
