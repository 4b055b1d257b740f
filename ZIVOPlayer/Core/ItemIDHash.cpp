/*
 * Hashes an id by mixing its two 64-bit halves, one after the other, with random seeds drawn once
 * per process.
 */
#include "ZIVOPlayer/Core/ItemIDHash.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>
#include <cstring>

namespace zivo {

namespace {

// A bijective 64-bit finaliser: every input bit reaches every output bit.
constexpr std::uint64_t mix(std::uint64_t value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

const std::array<std::uint64_t, 2>& seed()
{
    // Made on first use, then constant: a changed seed would lose ids already stored in a table.
    static const std::array<std::uint64_t, 2> seed{QRandomGenerator::system()->generate64(),
                                                    QRandomGenerator::system()->generate64()};
    return seed;
}

} // namespace

std::size_t ItemIDHash::operator()(const QUuid& id) const noexcept
{
    static_assert(sizeof(QUuid) == 2 * sizeof(std::uint64_t));
    std::array<std::uint64_t, 2> halves{};
    std::memcpy(halves.data(), &id, sizeof(QUuid));
    const auto& [first, second] = seed();
    // The first half is mixed before the second joins it, so equal changes to both halves don't
    // cancel out.
    return static_cast<std::size_t>(mix(mix(halves[0] ^ first) ^ halves[1] ^ second));
}

} // namespace zivo
