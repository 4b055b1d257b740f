/*
 * Converts between the player roles and the engine's integers in both directions and names a role
 * as text. Both numeric conversions are plain casts, so they hold only while the enumerators keep
 * the engine's numbers.
 */
#include "Kordo/Player/PlayerRole.h"

#include <utility>

namespace kordo {

PlayerRole playerRoleFromLibVLCValue(int value)
{
    // The cast below relies on the enumerators from `music` to `test` running from 1 to 9 without
    // a gap: 9 gives `test`, while -1, 0 and 10 give `none`.
    if (value < libVLCValue(PlayerRole::music) || value > libVLCValue(PlayerRole::test))
        return PlayerRole::none;
    return static_cast<PlayerRole>(value);
}

int libVLCValue(PlayerRole role)
{
    return static_cast<int>(role);
}

QString description(PlayerRole role)
{
    switch (role) {
    case PlayerRole::none:
        return QStringLiteral("none");
    case PlayerRole::music:
        return QStringLiteral("music");
    case PlayerRole::video:
        return QStringLiteral("video");
    case PlayerRole::communication:
        return QStringLiteral("communication");
    case PlayerRole::game:
        return QStringLiteral("game");
    case PlayerRole::notification:
        return QStringLiteral("notification");
    case PlayerRole::animation:
        return QStringLiteral("animation");
    case PlayerRole::production:
        return QStringLiteral("production");
    case PlayerRole::accessibility:
        return QStringLiteral("accessibility");
    case PlayerRole::test:
        return QStringLiteral("test");
    }
    // Without a default above, a compiler that warns about switches can point out a role that has
    // no text yet.
    std::unreachable();
}

} // namespace kordo
