/*
 * Stops a native player and gives it back to the engine, either on the calling thread or as a job
 * on the utility queue. Both queued forms end in the same blocking routine, so the order of view,
 * pause, stop and release is written once. Each job holds a shared reference to the lifetime,
 * which keeps it valid until the routine has ended the ownership.
 */
#include "Kordo/Player/NativePlayerRelease.h"

#include "Kordo/Player/Drawable.h"
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Base/Precondition.h"
#include "Kordo/Base/UtilityQueue.h"

#include <vlc/vlc.h>

#include <utility>

namespace kordo {

void stopAndReleaseNativePlayer(libvlc_media_player_t* player, bool unpause, NativePlayerHandleLifetime& lifetime)
{
    precondition(lifetime.pointer() == player, "a native player released through another handle's lifetime");
    setNativeDrawable(lifetime, nullptr);
    if (unpause || libvlc_media_player_get_state(player) == libvlc_Paused)
        libvlc_media_player_set_pause(player, 0);
    // This engine has no asynchronous stop; the calling thread is the one that may wait.
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    lifetime.endInitialOwner();
}

void releaseNativePlayer(libvlc_media_player_t* player, bool unpause, std::shared_ptr<NativePlayerHandleLifetime> lifetime)
{
    UtilityQueue::async([player, unpause, lifetime = std::move(lifetime)] { stopAndReleaseNativePlayer(player, unpause, *lifetime); });
}

void tearDownNativePlayer(NativePlayerTeardown teardown, std::function<void()> then)
{
    // Mutable so that the views can be moved out of the captured teardown, instead of the job
    // holding its own references to them until it is destroyed.
    UtilityQueue::async([teardown = std::move(teardown), then = std::move(then)]() mutable {
        precondition(teardown.lifetime->pointer() == teardown.player, "a native player torn down through another handle's lifetime");
        teardown.lifetime->retainUntilRelease(std::move(teardown.keepAlive));
        teardown.eventBridge->invalidate();
        stopAndReleaseNativePlayer(teardown.player, teardown.unpause, *teardown.lifetime);
        if (then)
            then();
    });
}

} // namespace kordo
