// What a player plays for, as the engine classifies it for the system's audio policy; each case's
// value is the number the engine uses.
#pragma once

#include <QString>

namespace kordo {

enum class PlayerRole {
    none = 0,
    music = 1,
    video = 2,
    communication = 3,
    game = 4,
    notification = 5,
    animation = 6,
    production = 7,
    accessibility = 8,
    test = 9,
};

// Numbers without a role give `none`.
PlayerRole playerRoleFromLibVLCValue(int value);
int libVLCValue(PlayerRole role);
QString description(PlayerRole role);

} // namespace kordo
