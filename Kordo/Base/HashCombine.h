// Folds one more hash into a running hash, so a record's hash depends on every field and their order.
#pragma once

#include "Kordo/Base/Duration.h"

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace kordo {

constexpr std::size_t hashCombine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

inline std::size_t hashCombine(std::size_t seed, Duration value)
{
    seed = hashCombine(seed, std::hash<std::int64_t>{}(value.seconds()));
    return hashCombine(seed, std::hash<std::int64_t>{}(value.attoseconds()));
}

// A presence flag, then the text when there is one.
inline std::size_t hashCombine(std::size_t seed, const std::optional<QString>& text)
{
    seed = hashCombine(seed, text ? 1 : 0);
    return text ? hashCombine(seed, qHash(*text)) : seed;
}

} // namespace kordo
