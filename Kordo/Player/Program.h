// One program of a stream that carries several (a broadcast multiplex); its group id is its identity.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kordo {

struct Program {
    // From the engine's record of a program: without a name it is called "Program " and its id.
    static Program fromEngine(std::int64_t groupId, const std::optional<QString>& name, bool isSelected, bool isScrambled);

    std::int64_t id = 0;
    QString name;
    bool isSelected = false;
    bool isScrambled = false;

    friend bool operator==(const Program&, const Program&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::Program> {
    std::size_t operator()(const kordo::Program& program) const noexcept;
};
