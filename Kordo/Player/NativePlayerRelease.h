// The fixed sequence that gives a native media player back to the engine: no view, not paused,
// stopped, released, and then the Player's ownership of it ended.
#pragma once

#include <functional>
#include <memory>
#include <vector>

struct libvlc_media_player_t;

namespace kordo {

class Drawable;
class EventBridge;
class NativePlayerHandleLifetime;

// Runs the sequence on the calling thread, which must not be the GUI thread: the engine stops
// synchronously and may take seconds. `lifetime` must describe `player`. `unpause` says a pause may
// be in flight that the engine does not report yet.
void stopAndReleaseNativePlayer(libvlc_media_player_t* player, bool unpause, NativePlayerHandleLifetime& lifetime);

// The same sequence on the utility queue.
void releaseNativePlayer(libvlc_media_player_t* player, bool unpause, std::shared_ptr<NativePlayerHandleLifetime> lifetime);

// A Player's last native player, with what must go with it.
struct NativePlayerTeardown {
    libvlc_media_player_t* player = nullptr;
    std::shared_ptr<NativePlayerHandleLifetime> lifetime;
    std::shared_ptr<EventBridge> eventBridge;
    // Views the player drew into: they stay alive until the engine has let go of it.
    std::vector<std::shared_ptr<Drawable>> keepAlive;
    bool unpause = false;
};

// On the utility queue: hands the views to the lifetime, ends every event stream of the bridge
// (so nobody hears the stop), then runs the sequence; `then`, when given, runs last on that thread.
void tearDownNativePlayer(NativePlayerTeardown teardown, std::function<void()> then);

} // namespace kordo
