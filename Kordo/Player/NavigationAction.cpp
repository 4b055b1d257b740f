/*
 * Turns a menu action into the engine's number, which is the enumeration's own value, or into its
 * name as text.
 */
#include "Kordo/Player/NavigationAction.h"

#include <utility>

namespace kordo {

int libVLCValue(NavigationAction action)
{
    return static_cast<int>(action);
}

QString description(NavigationAction action)
{
    switch (action) {
    case NavigationAction::activate:
        return QStringLiteral("activate");
    case NavigationAction::up:
        return QStringLiteral("up");
    case NavigationAction::down:
        return QStringLiteral("down");
    case NavigationAction::left:
        return QStringLiteral("left");
    case NavigationAction::right:
        return QStringLiteral("right");
    case NavigationAction::popup:
        return QStringLiteral("popup");
    }
    // Reached only by a value outside the enumeration, which is undefined behaviour; a new action
    // needs a case above.
    std::unreachable();
}

} // namespace kordo
