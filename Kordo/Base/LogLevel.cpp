/*
 * Maps engine numbers to log levels, and levels to their lowercase names.
 */
#include "Kordo/Base/LogLevel.h"

#include <utility>

namespace kordo {

std::optional<LogLevel> logLevel(std::int32_t rawValue)
{
    switch (rawValue) {
    case 0:
        return LogLevel::debug;
    case 2:
        return LogLevel::notice;
    case 3:
        return LogLevel::warning;
    case 4:
        return LogLevel::error;
    // 1 falls in the gap between debug and notice, so logLevel(1) is empty and handleEngineMessage
    // drops the message.
    default:
        return std::nullopt;
    }
}

QString description(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return QStringLiteral("debug");
    case LogLevel::notice:
        return QStringLiteral("notice");
    case LogLevel::warning:
        return QStringLiteral("warning");
    case LogLevel::error:
        return QStringLiteral("error");
    }
    // A value outside the enumerators is undefined behaviour here, so convert raw numbers with
    // logLevel().
    std::unreachable();
}

} // namespace kordo
