// The actions of a disc menu; each case's value is the number the engine uses.
#pragma once

#include <QString>

namespace kordo {

enum class NavigationAction {
    activate = 0,
    up = 1,
    down = 2,
    left = 3,
    right = 4,
    popup = 5,
};

int libVLCValue(NavigationAction action);
QString description(NavigationAction action);

} // namespace kordo
