/*
 * Keeps the state of the video overlay and decides when its controls hide. Interaction and changes
 * of playback restart one single-shot timer through scheduleHide, and hideWhenDue checks at its
 * end whether hiding is still allowed. Full screen is not recorded where it is requested: an event
 * filter on the application watches the windows' state changes.
 */
#include "ZIVOPlayer/Screens/VideoChromeModel.h"

#include "ZIVOPlayer/Core/PlaybackText.h"

#include <QGuiApplication>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <utility>

namespace zivo {

VideoChromeModel::VideoChromeModel(QObject* parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(4000);
    connect(&m_hideTimer, &QTimer::timeout, this, &VideoChromeModel::hideWhenDue);
    // Full screen is entered and left by any window of the program.
    qApp->installEventFilter(this);
    // Playback is still off here, so this first run hides nothing; setPlaying(true) starts the one
    // that can.
    scheduleHide();
}

void VideoChromeModel::setPlaying(bool playing)
{
    if (std::exchange(m_isPlaying, playing) == playing)
        return;
    emit isPlayingChanged();
    scheduleHide();
}

void VideoChromeModel::setHideDelay(int milliseconds)
{
    if (milliseconds == m_hideTimer.interval())
        return;
    // A running timer starts over with the new interval.
    m_hideTimer.setInterval(milliseconds);
    emit hideDelayChanged();
}

void VideoChromeModel::scheduleHide()
{
    m_playingWhenScheduled = m_isPlaying;
    m_hideTimer.start();
}

void VideoChromeModel::hideWhenDue()
{
    // The flags are tested although a drag and a menu stop the timer, because a change of playback
    // meanwhile starts it again.
    if (m_playingWhenScheduled && !m_scrubbing && !m_menuOpen)
        setControlsVisible(false);
}

void VideoChromeModel::setMenuOpen(bool open)
{
    if (std::exchange(m_menuOpen, open) == open)
        return;
    emit menuOpenChanged();
    if (open)
        m_hideTimer.stop();
    else
        scheduleHide();
}

void VideoChromeModel::toggleControls()
{
    // Hiding leaves the timer running; when it ends, the controls are already hidden and no signal
    // follows.
    setControlsVisible(!m_controlsVisible);
    if (m_controlsVisible)
        scheduleHide();
}

void VideoChromeModel::beginScrub(double currentSeconds)
{
    m_hideTimer.stop();
    // Set before scrubbing turns true, so that handlers of scrubbingChanged already find the start
    // position.
    m_scrubValue = currentSeconds;
    emit scrubValueChanged();
    m_scrubbing = true;
    emit scrubbingChanged();
}

void VideoChromeModel::scrubTo(double seconds)
{
    // Outside a drag the test ends before the exchange, and the last value stays as it was.
    if (!m_scrubbing || std::exchange(m_scrubValue, seconds) == seconds)
        return;
    emit scrubValueChanged();
}

double VideoChromeModel::endScrub()
{
    m_scrubbing = false;
    emit scrubbingChanged();
    scheduleHide();
    return m_scrubValue;
}

void VideoChromeModel::toggleFullScreen(QWindow* fallback)
{
    QWindow* window = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : fallback;
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowFullScreen)
        window->showNormal();
    else
        window->showFullScreen();
}

bool VideoChromeModel::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects, such as widgets, can get this event type too, so the cast must come before
    // the window is used.
    if (event->type() == QEvent::WindowStateChange && qobject_cast<QWindow*>(watched)) {
        const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowFullScreen;
        // The event carries the old state and the window already has the new one. Only a
        // difference in full screen counts: minimizing another window leaves the flag alone.
        const bool is = static_cast<QWindow*>(watched)->windowStates() & Qt::WindowFullScreen;
        if (was != is)
            setFullScreen(is);
    }
    return false;
}

void VideoChromeModel::setControlsVisible(bool visible)
{
    if (std::exchange(m_controlsVisible, visible) != visible)
        emit controlsVisibleChanged();
}

void VideoChromeModel::setFullScreen(bool fullScreen)
{
    if (std::exchange(m_isFullScreen, fullScreen) != fullScreen)
        emit isFullScreenChanged();
}

QString VideoChromeModel::timeText(double seconds)
{
    return playbackText::timeText(seconds);
}

QString VideoChromeModel::remainingText(double totalSeconds, double shownSeconds)
{
    return playbackText::remainingText(totalSeconds, shownSeconds);
}

QString VideoChromeModel::percentText(double volume)
{
    return playbackText::roundedVolumeText(volume);
}

QString VideoChromeModel::speedText(double speed)
{
    return playbackText::speedText(speed);
}

QString VideoChromeModel::decibelText(double gain)
{
    return playbackText::gainText(gain);
}

} // namespace zivo
