#include "ZIVOPlayer/Screens/VideoChromeModel.h"

#include <QGuiApplication>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <cmath>
#include <cstdint>
#include <utility>

namespace zivo {

namespace {

// Far beyond any video or setting, and far inside a 64-bit integer.
constexpr double largest = 1e12;

// The integer of an already rounded value; not a number reads 0, and "-0" never shows.
std::int64_t whole(double rounded)
{
    if (std::isnan(rounded))
        return 0;
    return static_cast<std::int64_t>(std::fmax(-largest, std::fmin(largest, rounded)));
}

} // namespace

VideoChromeModel::VideoChromeModel(QObject* parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(4000);
    connect(&m_hideTimer, &QTimer::timeout, this, &VideoChromeModel::hideWhenDue);
    // Full screen is entered and left by any window of the program.
    qApp->installEventFilter(this);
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
    if (m_playingWhenScheduled && !m_scrubbing)
        setControlsVisible(false);
}

void VideoChromeModel::toggleControls()
{
    setControlsVisible(!m_controlsVisible);
    if (m_controlsVisible)
        scheduleHide();
}

void VideoChromeModel::beginScrub(double currentSeconds)
{
    m_hideTimer.stop();
    m_scrubValue = currentSeconds;
    emit scrubValueChanged();
    m_scrubbing = true;
    emit scrubbingChanged();
}

void VideoChromeModel::scrubTo(double seconds)
{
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
    if (event->type() == QEvent::WindowStateChange && qobject_cast<QWindow*>(watched)) {
        const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowFullScreen;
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
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    const std::int64_t s = whole(std::floor(seconds));
    const auto minutes = static_cast<long long>(s % 3600 / 60);
    const auto rest = static_cast<long long>(s % 60);
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", minutes, rest);
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(s / 3600), minutes, rest);
}

QString VideoChromeModel::remainingText(double totalSeconds, double shownSeconds)
{
    const double left = totalSeconds - shownSeconds;
    return QLatin1Char('-') + timeText(left > 0 ? left : 0);
}

QString VideoChromeModel::percentText(double volume)
{
    return QString::number(whole(std::round(volume * 100))) + QLatin1Char('%');
}

QString VideoChromeModel::speedText(double speed)
{
    return QString::asprintf("%.2fx", speed);
}

QString VideoChromeModel::decibelText(double gain)
{
    const std::int64_t n = whole(std::round(gain));
    return (n >= 1 ? QStringLiteral("+") : QString()) + QString::number(n) + QStringLiteral(" dB");
}

} // namespace zivo
