// Values as the engine hands them over, in the wrapper's types.
#pragma once

#include "Kordo/Base/Duration.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace kordo {

// A missing text stays missing; invalid UTF-8 is repaired.
inline std::optional<QString> optionalEngineText(const char* text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

inline Duration engineMilliseconds(std::int64_t milliseconds)
{
    return Duration(std::chrono::milliseconds(milliseconds));
}

} // namespace kordo
