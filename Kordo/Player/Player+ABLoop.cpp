/*
 * Sets, reports and ends the A-B loop of the running input, given as times or as fractions of the
 * media's length. Both setters reduce their points to whole milliseconds and meet in startABLoop,
 * which puts a new ABLoop in m_abLoop in place of an earlier one.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Player/ABLoop.h"

#include <vlc/vlc.h>

#include <cmath>

namespace kordo {

ABLoopState Player::abLoopState() const
{
    // The object can outlast its loop, so its presence alone does not mean that a loop is active.
    return m_abLoop && m_abLoop->isActive() ? ABLoopState::active : ABLoopState::none;
}

std::expected<void, VLCError> Player::setABLoop(Duration a, Duration b)
{
    assertOnGuiThread();
    const auto aMilliseconds = validatedNonNegativeMilliseconds(a, "a");
    if (!aMilliseconds)
        return std::unexpected(aMilliseconds.error());
    const auto bMilliseconds = validatedNonNegativeMilliseconds(b, "b");
    if (!bMilliseconds)
        return std::unexpected(bMilliseconds.error());
    // Compared after conversion, so two points that become the same millisecond are refused.
    if (!(*aMilliseconds < *bMilliseconds))
        return std::unexpected(VLCError::invalidInput("A-B loop requires a < b"));
    if (!startABLoop(*aMilliseconds, *bMilliseconds))
        return std::unexpected(VLCError::operationFailed("Set A-B loop by time"));
    return {};
}

std::expected<void, VLCError> Player::setABLoop(double aPosition, double bPosition)
{
    assertOnGuiThread();
    // Negated so that a NaN on either side is refused here; infinities in rising order pass and
    // are caught by the next check.
    if (!(aPosition < bPosition))
        return std::unexpected(VLCError::invalidInput("A-B loop requires aPosition < bPosition"));
    if (!std::isfinite(aPosition) || !std::isfinite(bPosition))
        return std::unexpected(VLCError::invalidInput("A-B loop positions must be finite"));
    // Positions become times of the media's length, which must be known; points outside the media
    // are taken to its ends.
    const libvlc_time_t length = libvlc_media_player_get_length(m_pointer);
    const std::int64_t a = millisecondsAtFraction(aPosition, length);
    const std::int64_t b = millisecondsAtFraction(bPosition, length);
    // With a length of 10000 ms, 0.2 and 0.5 become 2000 and 5000. Positions 1.2 and 1.5 both
    // become 10000, so a >= b refuses them.
    if (length <= 0 || a >= b || !startABLoop(a, b))
        return std::unexpected(VLCError::operationFailed("Set A-B loop by position"));
    return {};
}

std::expected<void, VLCError> Player::resetABLoop()
{
    assertOnGuiThread();
    if (!hasRunningInput())
        return std::unexpected(VLCError::operationFailed("Reset A-B loop"));
    endABLoop();
    return {};
}

bool Player::hasRunningInput() const
{
    const PlayerState native = nativeState();
    return isUnderway(native) || native == PlayerState::paused;
}

bool Player::startABLoop(std::int64_t a, std::int64_t b)
{
    // A loop lives in the input it was set on.
    if (!hasRunningInput())
        return false;
    // The new loop is built before the assignment destroys the old one, so both exist for a
    // moment.
    m_abLoop = std::make_unique<ABLoop>(m_nativeHandleLifetime, a, b);
    emit abLoopStateChanged();
    return true;
}

void Player::endABLoop()
{
    m_abLoop.reset();
    emit abLoopStateChanged();
}

void Player::settleABLoop()
{
    // The loop's worker notices the end of its input a moment later; the engine's state is sure now.
    if (!hasRunningInput())
        endABLoop();
    else
        emit abLoopStateChanged();
}

} // namespace kordo
