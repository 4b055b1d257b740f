// How the play queue repeats; the repeat button cycles through the modes in declaration order.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zivo {

enum class RepeatMode { off, all, one };

inline constexpr std::array allRepeatModes{RepeatMode::off, RepeatMode::all, RepeatMode::one};

// The stored form: "off", "all" or "one".
QString rawValue(RepeatMode mode);

// Exact match of a stored form; any other text gives nothing.
std::optional<RepeatMode> repeatModeFromRawValue(QStringView text);

// "Repeat off", "Repeat all" or "Repeat one", in the interface language.
QString label(RepeatMode mode);

} // namespace zivo
