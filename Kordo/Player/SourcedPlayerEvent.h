// A player event with the address of the engine player that emitted it, so that a consumer can drop
// the events of a native player it has since replaced.
#pragma once

#include "Kordo/Player/PlayerEvent.h"

#include <cstdint>

namespace kordo {

struct SourcedPlayerEvent {
    std::uintptr_t source = 0;
    PlayerEvent event;
};

} // namespace kordo
