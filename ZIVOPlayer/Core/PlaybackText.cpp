#include "ZIVOPlayer/Core/PlaybackText.h"

#include <cmath>
#include <cstdint>

namespace zivo::playbackText {

namespace {

// Far beyond any track or setting, and far inside a 64-bit integer.
constexpr double largest = 1e12;

// The integer of an already rounded value: not a number gives 0, everything else is held to ±largest;
// "-0" never shows.
std::int64_t whole(double rounded)
{
    if (std::isnan(rounded))
        return 0;
    return static_cast<std::int64_t>(std::fmax(-largest, std::fmin(largest, rounded)));
}

QString percentText(double roundedPercent)
{
    return QString::number(whole(roundedPercent)) + QLatin1Char('%');
}

} // namespace

QString timeText(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0:00");
    const std::int64_t s = std::max<std::int64_t>(0, whole(std::floor(seconds)));
    const auto minutes = static_cast<long long>(s % 3600 / 60);
    const auto rest = static_cast<long long>(s % 60);
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", minutes, rest);
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(s / 3600), minutes, rest);
}

QString remainingText(double duration, double shown)
{
    const double left = duration - shown;
    return QLatin1Char('-') + timeText(left >= 0 ? left : 0);
}

QString volumeText(double volume)
{
    return percentText(std::trunc(volume * 100));
}

QString roundedVolumeText(double volume)
{
    return percentText(std::round(volume * 100));
}

QString speedText(double speed)
{
    return QString::asprintf("%.2fx", speed);
}

QString gainText(double gain)
{
    const std::int64_t n = whole(std::round(gain));
    return (n >= 1 ? QStringLiteral("+") : QString()) + QString::number(n) + QStringLiteral(" dB");
}

} // namespace zivo::playbackText
