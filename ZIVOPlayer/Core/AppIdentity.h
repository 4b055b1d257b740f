// The names under which the program keeps its preferences and its data folder.
#pragma once

#include <QLatin1StringView>

namespace zivo {

inline constexpr QLatin1StringView organizationName{"ZIVO Systems"};
inline constexpr QLatin1StringView applicationName{"ZIVO Player"};

} // namespace zivo
