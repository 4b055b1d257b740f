// The window's life as the controller sees it: the pending stop reason, `isActive`, the frames'
// subscription and the events.
#include "Kordo/PiP/PiPController.h"

#include "Kordo/PiP/PiPLog.h"
#include "Kordo/PiP/PiPWindowBackend.h"
#include "Kordo/Video/VideoFrameSubscription.h"

namespace kordo {

PiPStopReason PiPController::resolvedStopReason() const
{
    // A recorded reason wins over the guess below, which can only tell a finished media from a
    // closed window.
    if (m_pendingStopReason)
        return *m_pendingStopReason;
    return m_player && m_player->didReachEnd() ? PiPStopReason::mediaEnded : PiPStopReason::userClosed;
}

void PiPController::willStart()
{
    // A reason left over from an earlier session would otherwise be reported when this one stops.
    m_pendingStopReason.reset();
    refreshPlaybackStateFromPlayer();
    invalidatePlaybackState();
    // The window joins the frames the inline surface gets; the engine is not told.
    if (m_player && !m_subscription)
        m_subscription = std::make_unique<VideoFrameSubscription>(*m_player, m_renderer);
    m_eventBroadcaster.broadcast(PiPEvent::willStart());
}

void PiPController::didStart()
{
    m_pendingStopReason.reset();
    refreshPlaybackStateFromPlayer();
    invalidatePlaybackState();
    setActive(true);
    m_eventBroadcaster.broadcast(PiPEvent::didStart());
}

void PiPController::willStop()
{
    // The pending reason is left in place, because didStop() still has to resolve it.
    m_eventBroadcaster.broadcast(PiPEvent::willStop(resolvedStopReason()));
}

void PiPController::didStop()
{
    // Resolved before the reset below; afterwards a requested restore would be reported as
    // mediaEnded or userClosed.
    const PiPStopReason reason = resolvedStopReason();
    m_pendingStopReason.reset();
    m_subscription.reset();
    setActive(false);
    m_eventBroadcaster.broadcast(PiPEvent::didStop(reason));
}

void PiPController::restoreUserInterface(std::function<void(bool restored)> completion)
{
    // The first reason recorded stands, so a restore does not replace one set earlier.
    if (!m_pendingStopReason)
        m_pendingStopReason = PiPStopReason::restoreRequested;
    // With a handler set, calling `completion` becomes its duty; with none, the restore is
    // reported as done at once.
    if (m_onRestoreUserInterface)
        m_onRestoreUserInterface(std::move(completion));
    else
        completion(true);
}

void PiPController::failedToStart(const QString& error)
{
    qCWarning(pipLog) << "Picture in Picture could not start:" << error;
    // Not cleared here: a didStop() that follows would report this reason, and the next
    // willStart() drops it.
    if (!m_pendingStopReason)
        m_pendingStopReason = PiPStopReason::failure;
    m_subscription.reset();
    setActive(false);
    m_eventBroadcaster.broadcast(PiPEvent::failedToStart(error));
}

} // namespace kordo
