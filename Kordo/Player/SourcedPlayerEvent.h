// A player event with the address of the engine player that emitted it and the generation of the
// event bridge's binding that heard it, so that a consumer can drop the events of a native player
// it has since replaced: compared by generation, since a released player's address can come back
// for a later one.
#pragma once

#include "Kordo/Player/PlayerEvent.h"

#include <cstdint>

namespace kordo {

struct SourcedPlayerEvent {
    std::uintptr_t source = 0;
    PlayerEvent event;
    std::uint64_t generation = 0;
};

} // namespace kordo
