/*
 * Retires a Player for good: event delivery and playback intent end first, then a fresh native
 * player takes the old one's place, and the old one goes to a teardown that finishes later. State
 * and current media keep their last values until the old native player's release is reported.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Player/Drawable.h"
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Player/MediaListPlayer.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/NativePlayerRelease.h"
#include "Kordo/Base/Precondition.h"

#include <vlc/vlc.h>

#include <QPointer>

namespace kordo {

void Player::shutdown(std::function<void()> done)
{
    assertOnGuiThread();
    if (m_isShutdown) {
        if (done)
            done();
        return;
    }
    // Set before the other signals go out, so a listener that calls play() from one of them is
    // refused.
    assign(m_isShutdown, true, &Player::isShutdownChanged);
    if (const auto listPlayer = m_attachedMediaListPlayer.lock())
        listPlayer->setMediaPlayer(nullptr);
    // Read before the pause transition is cleared below; a pause issued but not yet reported
    // counts as paused too.
    const bool unpause = m_pauseTransition == PauseTransition::pausing || nativeState() == PlayerState::paused;
    setPlaybackRequestedActive(false);
    setPauseTransition(std::nullopt);
    setDeferredPauseCommand(std::nullopt);
    if (m_eventSubscription)
        m_eventSubscription->cancel();
    m_eventSubscription.reset();
    m_pendingEvents.clear();
    m_playbackIntentBridge.finish();
    cancelMarqueeRestore();
    setNativeDrawable(*m_nativeHandleLifetime, nullptr);
    auto keep = takeDrawablesToKeep();
    emit drawableChanged();

    // The Player is never without a native player: a fresh one, without events, stands before the
    // old one goes.
    libvlc_media_player_t* fresh = libvlc_media_player_new(m_instance->pointer());
    precondition(fresh != nullptr, "the engine refused to make a native player");
    libvlc_media_player_t* const old = m_pointer;
    // Copied because installing the fresh native player overwrites the member with a new lifetime.
    const auto oldLifetime = m_nativeHandleLifetime;
    installNativePlayer(fresh);

    tearDownNativePlayer({old, oldLifetime, m_eventBridge, std::move(keep), unpause},
                         [oldLifetime, player = QPointer<Player>(this), done = std::move(done)] {
                             oldLifetime->waitUntilReleased([player, done] {
                                 // The Player may be gone by now; its fields are then left alone,
                                 // yet done still runs.
                                 if (player) {
                                     player->setState(PlayerState::idle);
                                     player->assign(player->m_currentMedia, std::shared_ptr<Media>(), &Player::currentMediaChanged);
                                 }
                                 if (done)
                                     done();
                             });
                         });
}

} // namespace kordo
