// Folds one more hash into a running hash, so a record's hash depends on every field and their order.
#pragma once

#include <cstddef>

namespace kordo {

constexpr std::size_t hashCombine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace kordo
