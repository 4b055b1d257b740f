// The fixed sequence that gives a native media player back to the engine: no view, not paused,
// stopped, released, and then the Player's ownership of it ended.
#pragma once

#include <memory>

struct libvlc_media_player_t;

namespace kordo {

class NativePlayerHandleLifetime;

// Runs the sequence on the calling thread, which must not be the GUI thread: the engine stops
// synchronously and may take seconds. `lifetime` must describe `player`. `unpause` says a pause may
// be in flight that the engine does not report yet.
void stopAndReleaseNativePlayer(libvlc_media_player_t* player, bool unpause, NativePlayerHandleLifetime& lifetime);

// The same sequence on the utility queue.
void releaseNativePlayer(libvlc_media_player_t* player, bool unpause, std::shared_ptr<NativePlayerHandleLifetime> lifetime);

} // namespace kordo
