/*
 * Gives each repeat mode a fixed raw text that can be read back, and a translated label for
 * display.
 */
#include "ZIVOPlayer/Audio/RepeatMode.h"

#include <QCoreApplication>

namespace zivo {

QString rawValue(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::off:
        return QStringLiteral("off");
    case RepeatMode::all:
        return QStringLiteral("all");
    case RepeatMode::one:
        return QStringLiteral("one");
    }
    // Reached only by a value outside the enumerators, which is undefined behaviour.
    Q_UNREACHABLE();
}

std::optional<RepeatMode> repeatModeFromRawValue(QStringView text)
{
    // Compares with rawValue itself, so both directions share one spelling; case counts, and "All"
    // gives nothing.
    for (const RepeatMode mode : allRepeatModes) {
        if (text == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

QString label(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::off:
        return QCoreApplication::translate("RepeatMode", "Repeat off");
    case RepeatMode::all:
        return QCoreApplication::translate("RepeatMode", "Repeat all");
    case RepeatMode::one:
        return QCoreApplication::translate("RepeatMode", "Repeat one");
    }
    Q_UNREACHABLE();
}

} // namespace zivo
