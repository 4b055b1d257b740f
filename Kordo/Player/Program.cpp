/*
 * Builds a program value from the engine's data and hashes it over the fields that its equality
 * compares.
 */
#include "Kordo/Player/Program.h"

#include "Kordo/Base/HashCombine.h"

#include <QHashFunctions>

namespace kordo {

Program Program::fromEngine(std::int64_t groupId, const std::optional<QString>& name, bool isSelected, bool isScrambled)
{
    // Only a missing name is replaced, so id 3 without one becomes "Program 3"; an empty name that
    // is present stays empty.
    return Program{
        .id = groupId,
        .name = name.value_or(QStringLiteral("Program %1").arg(groupId)),
        .isSelected = isSelected,
        .isScrambled = isScrambled,
    };
}

} // namespace kordo

std::size_t std::hash<kordo::Program>::operator()(const kordo::Program& program) const noexcept
{
    // Equality also compares the flags, so the same program selected and unselected makes two
    // different keys.
    std::size_t seed = std::hash<std::int64_t>{}(program.id);
    seed = kordo::hashCombine(seed, qHash(program.name));
    seed = kordo::hashCombine(seed, std::hash<bool>{}(program.isSelected));
    return kordo::hashCombine(seed, std::hash<bool>{}(program.isScrambled));
}
