// Severity of an engine log message, numbered as the engine numbers it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kordo {

// Ordered by the engine's number: debug < notice < warning < error.
enum class LogLevel : std::int32_t {
    debug = 0,
    notice = 2,
    warning = 3,
    error = 4,
};

// The level with that engine number; nothing for numbers the engine does not use for a level.
std::optional<LogLevel> logLevel(std::int32_t rawValue);

QString description(LogLevel level);

} // namespace kordo
