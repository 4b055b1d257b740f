/*
 * Moves play, pause and skip requests from the window to the player, and the player's state and
 * intent back to the window. Requests enter through setPlaying and skip and reach the player
 * mostly through the playback driver; the player's signals arrive in playerDidChange and its
 * intent stream in applyPlaybackIntent. m_pipPlaybackActive is what the window is told, while
 * m_pendingPiPPlaybackState holds a requested state the player has yet to reach. A pause runs
 * through a timer guarded by a generation number. The control timebase is a separate clock,
 * corrected from the player, and timeRangeForPlayback reads it.
 */
#include "Kordo/PiP/PiPController.h"

#include "Kordo/PiP/PiPWindowBackend.h"
#include "Kordo/Video/VideoFrameSubscription.h"

#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

namespace kordo {

namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// Opening and buffering count as active, so a player that is still loading is not taken for a
// paused one.
bool isActiveState(PlayerState state)
{
    return state == PlayerState::opening || state == PlayerState::buffering || state == PlayerState::playing;
}

// Not the opposite of isActiveState: a state in neither group leaves a pending play request
// waiting in applyObservedPlayback.
bool isOverState(PlayerState state)
{
    return state == PlayerState::idle || state == PlayerState::stopped || state == PlayerState::stopping || state == PlayerState::error;
}

std::int64_t saturatedMilliseconds(Duration duration)
{
    return duration.millisecondsReportingOverflow().value;
}

} // namespace

// The backend's constructor only stores the reference to the controller, so nothing is called on
// it half built. Observation starts last because it already uses the backend and the timebase.
PiPController::PiPController(Player& player, QObject* parent)
    : QObject(parent)
    , m_player(&player)
    , m_renderer(PixelBufferRenderer::make())
    , m_backend(std::make_unique<PiPWindowBackend>(*this))
{
    bindPlaybackDriver();
    m_renderer->setDisplayLayer(m_backend->layer());
    m_backend->setRequiresLinearPlayback(!player.isSeekable());
    setPossible(PiPWindowBackend::isSupported());
    startObservingPlayer();
}

PiPController::~PiPController()
{
    m_eventBroadcaster.finish();
    cancelScheduledPause();
    if (m_intentStream)
        m_intentStream->cancel();
    // The window goes without reports to a controller half gone.
    m_subscription.reset();
    // The renderer is shared and can outlive the controller, so it lets go of the layer before the
    // backend is destroyed.
    m_renderer->setDisplayLayer({});
    m_backend.reset();
}

// Each function captures its own copy of the QPointer, so once the player is gone a call returns
// false or does nothing.
void PiPController::bindPlaybackDriver()
{
    m_playbackDriver.pause = [player = m_player] { return player && player->pause(); };
    m_playbackDriver.resume = [player = m_player] { return player && player->resume(); };
    m_playbackDriver.play = [player = m_player] { return player && player->play().has_value(); };
    // Resumes only while the player holds a pause back; otherwise the player is left untouched.
    m_playbackDriver.cancelPendingPause = [player = m_player] {
        if (player && player->deferredPauseCommand() == Player::DeferredPauseCommand::pause)
            player->resume();
    };
    m_playbackDriver.shouldResume = [player = m_player] { return player && player->isEffectivelyPaused(); };
    m_playbackDriver.seek = [player = m_player](Duration time) {
        if (player)
            (void)player->seek(time);
    };
}

void PiPController::startObservingPlayer()
{
    Player& player = *m_player;
    // Takes the present state as the starting point, so that playerDidChange reacts only to later
    // changes of activity.
    m_pipPlaybackActive = player.isPlaybackRequestedActive();
    m_lastObservedActive = isPlayerActive();
    syncTimebase(m_lastObservedActive);

    // The player's own change signals, not its raw events: what they announce is already applied.
    connect(&player, &Player::stateChanged, this, [this] {
        invalidatePlaybackState();
        playerDidChange();
    });
    connect(&player, &Player::durationChanged, this, [this] {
        invalidatePlaybackState();
        playerDidChange();
    });
    connect(&player, &Player::isSeekableChanged, this, [this] {
        m_backend->setRequiresLinearPlayback(!m_player->isSeekable());
        invalidatePlaybackState();
        playerDidChange();
    });
    connect(&player, &Player::currentMediaChanged, this, [this] {
        // New media starts without skip buttons; isSeekableChanged then sets them from the player.
        m_backend->setRequiresLinearPlayback(true);
        invalidatePlaybackState();
        playerDidChange();
    });
    connect(&player, &Player::currentTimeChanged, this, &PiPController::playerDidChange);
    connect(&player, &Player::rateChanged, this, &PiPController::playerDidChange);
    connect(&player, &Player::videoSizeChanged, this, [this] {
        if (const std::optional<QSize> size = m_player->videoDisplaySize())
            m_backend->setPictureAspect(*size);
    });
    // Qt clears every QPointer before it emits destroyed, so m_player is already null when
    // playerWillGo runs.
    connect(&player, &QObject::destroyed, this, &PiPController::playerWillGo);
    if (const std::optional<QSize> size = player.videoDisplaySize())
        m_backend->setPictureAspect(*size);

    m_intentStream = player.playbackIntentBridge().subscribe();
    // The guarded pointer covers an intent that is delivered after the controller has gone.
    m_intentStream->deliverOnGuiThread([controller = QPointer(this)](bool intent) {
        if (controller)
            controller->applyPlaybackIntent(intent);
    });
}

void PiPController::playerDidChange()
{
    if (!m_player)
        return;
    const bool active = isPlayerActive();
    const float rate = m_player->rate();
    // When applyObservedPlayback returns false, a request is still under way and the timebase
    // keeps the values that request gave it.
    if (active != m_lastObservedActive && applyObservedPlayback(active)) {
        syncTimebase(active);
        // The player is active again after the issued pause, so a later play must not force a
        // resume for it.
        if (active && m_deferredPause == DeferredPause::issued)
            m_deferredPause = DeferredPause::idle;
    }
    // An inactive player's clock stands at rate 0, so a new rate is then only recorded;
    // syncTimebase reads the current one itself.
    if (active && !(rate == m_lastObservedRate))
        m_controlTimebase.setRate(rate);
    // Just after a skip the player may still report its old position, which would pull the clock
    // back. Later, with the clock at 10.5 s, a player at 13.0 s is 2.5 s off and the clock is set
    // to 13.0; at 11.5 s the 1.0 s gap is left alone.
    if (active && std::chrono::steady_clock::now() - m_lastSkip > skipSettling) {
        const double playerTime = m_player->currentTime().inSeconds();
        if (std::fabs(playerTime - m_controlTimebase.time()) > driftBoundSeconds)
            m_controlTimebase.setTime(playerTime);
    }
    m_lastObservedActive = active;
    m_lastObservedRate = rate;
}

void PiPController::playerWillGo()
{
    cancelScheduledPause();
    setPossible(false);
    if (m_isActive) {
        // A reason recorded earlier is kept. It has to be in place before dismiss, which reports
        // the stop.
        if (!m_pendingStopReason)
            m_pendingStopReason = PiPStopReason::unknown;
        m_backend->dismiss();
    }
}

// Settles what the window shows against what the player does, and returns whether the timebase may
// follow. With play pending, a change to buffering counts as active, matches the request and
// clears it.
bool PiPController::applyObservedPlayback(bool isActive)
{
    if (!m_pendingPiPPlaybackState) {
        if (m_pipPlaybackActive != isActive) {
            m_pipPlaybackActive = isActive;
            invalidatePlaybackState();
        }
        return true;
    }
    if (*m_pendingPiPPlaybackState == isActive) {
        m_pendingPiPPlaybackState.reset();
        m_pipPlaybackActive = isActive;
        invalidatePlaybackState();
        return true;
    }
    // A player that is over will not reach the requested state by itself, so the request is
    // dropped and the window shows paused.
    if (isOverState(m_player->state())) {
        m_pendingPiPPlaybackState.reset();
        if (std::exchange(m_pipPlaybackActive, false))
            invalidatePlaybackState();
        return true;
    }
    // Still on its way to the requested state: the window keeps showing that one.
    return false;
}

// Takes over a play or pause intent announced by the player. A differing pending request is turned
// to the new intent rather than cleared, since the player may still be on its way. Only a play
// intent cancels a scheduled pause.
void PiPController::applyPlaybackIntent(bool intent)
{
    if (!m_player)
        return;
    if (m_pendingPiPPlaybackState && *m_pendingPiPPlaybackState != intent)
        m_pendingPiPPlaybackState = intent;
    m_pipPlaybackActive = intent;
    if (intent) {
        cancelScheduledPause();
        m_deferredPause = DeferredPause::idle;
    }
    // The clock runs by the player's real state, not by the intent: a wish to play does not move
    // it before the player is active.
    syncTimebase(isPlayerActive());
    invalidatePlaybackState();
}

// The window's state changes at once and the player follows. A play 100 ms after a pause finds the
// timer still waiting: cancelScheduledPause makes it stale, and if the player is not paused only
// the intent is set back, without a resume.
void PiPController::setPlaying(bool playing)
{
    if (!m_player)
        return;
    cancelScheduledPause();
    m_pipPlaybackActive = playing;
    m_pendingPiPPlaybackState = playing;
    if (!playing) {
        m_player->setPlaybackRequestedActive(false);
        scheduleDeferredPause();
        // An inactive player has nothing left to pause, and no change would come to clear the
        // request.
        if (!isPlayerActive())
            m_pendingPiPPlaybackState.reset();
    } else if (m_player->state() == PlayerState::idle || m_player->state() == PlayerState::stopped) {
        // The media is over (or never started): play starts it again, as the inline view's play does.
        if (!m_playbackDriver.play())
            endRefusedPlayback();
    } else {
        // A held-back pause is withdrawn before shouldResume asks, so that the answer does not
        // count it.
        m_playbackDriver.cancelPendingPause();
        bool needsResume = m_playbackDriver.shouldResume();
        // The player may not show an issued pause yet, so a resume is sent even when shouldResume
        // says no.
        if (m_deferredPause == DeferredPause::issued) {
            m_deferredPause = DeferredPause::idle;
            needsResume = true;
        }
        if (!needsResume) {
            m_player->setPlaybackRequestedActive(true);
            // Already playing: no change of activity would follow to clear the request.
            if (isPlayerActive())
                m_pendingPiPPlaybackState.reset();
        } else if (m_playbackDriver.resume()) {
            m_player->setPlaybackRequestedActive(true);
        } else {
            endRefusedPlayback();
        }
    }
    syncTimebase(isPlayerActive());
    invalidatePlaybackState();
}

// The window goes back to what the player really does.
void PiPController::endRefusedPlayback()
{
    m_pendingPiPPlaybackState.reset();
    m_player->setPlaybackRequestedActive(isPlayerActive());
    m_pipPlaybackActive = m_player->isPlaybackRequestedActive();
}

void PiPController::scheduleDeferredPause()
{
    cancelScheduledPause();
    m_deferredPause = DeferredPause::scheduled;
    // Read after cancelScheduledPause has raised it. If that moved it from 4 to 5, an older timer
    // carrying 4 returns without effect.
    const std::uint64_t generation = m_deferredPauseGeneration;
    QTimer::singleShot(pauseDebounce, Qt::PreciseTimer, this, [this, generation] { runDeferredPause(generation); });
}

// Runs when the debounce ends. It acts only if no newer schedule or cancel has come, the window
// still shows paused and the player exists.
void PiPController::runDeferredPause(std::uint64_t generation)
{
    if (generation != m_deferredPauseGeneration || m_deferredPause != DeferredPause::scheduled || m_pipPlaybackActive || !m_player)
        return;
    switch (m_player->state()) {
    case PlayerState::opening:
    case PlayerState::buffering:
        // Too early to pause, so it waits another round. The same generation is passed on, so
        // cancelScheduledPause stops this round too.
        QTimer::singleShot(pauseDebounce, Qt::PreciseTimer, this, [this, generation] { runDeferredPause(generation); });
        return;
    case PlayerState::playing:
        if (m_playbackDriver.pause()) {
            m_deferredPause = DeferredPause::issued;
        } else if (m_player->isPausable() && m_player->deferredPauseCommand() == Player::DeferredPauseCommand::pause) {
            // The player holds the pause back until its input can take it, and issues it then.
            m_deferredPause = DeferredPause::issued;
        } else {
            // An input that cannot pause: asking again every 250 ms would never end.
            m_deferredPause = DeferredPause::idle;
            // Withdraws the pause first; otherwise it could still take effect after the window has
            // gone back to showing playback.
            m_playbackDriver.cancelPendingPause();
            endRefusedPlayback();
            syncTimebase(isPlayerActive());
            invalidatePlaybackState();
        }
        return;
    default:
        m_deferredPause = DeferredPause::idle;
        return;
    }
}

// Running timers are not stopped; the raised generation makes them return early. An issued pause
// stays marked, because it has reached the player and takes a resume to undo.
void PiPController::cancelScheduledPause()
{
    ++m_deferredPauseGeneration;
    if (m_deferredPause == DeferredPause::scheduled)
        m_deferredPause = DeferredPause::idle;
}

std::optional<std::int64_t> PiPController::intervalMilliseconds(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    // Cuts toward zero: 1.2345 s gives 1234 ms and -1.2345 s gives -1234 ms. A finite value whose
    // product overflows to infinity is caught by the limits below.
    const double milliseconds = std::trunc(seconds * 1000);
    // 2^63 is exactly representable; every double below it converts.
    if (milliseconds >= 9223372036854775808.0)
        return int64Max;
    // The comparison is strict because -2^63 itself fits in 64 bits, unlike +2^63.
    if (milliseconds < -9223372036854775808.0)
        return int64Min;
    return std::int64_t(milliseconds);
}

// At 55000 ms of 60000, a skip of 10000 sums to 65000 and is held at 60000; at 3000 ms, a skip of
// -10000 gives 0.
std::int64_t PiPController::skipTarget(std::int64_t current, std::int64_t interval, std::optional<std::int64_t> duration)
{
    const std::int64_t upper = duration ? std::max<std::int64_t>(*duration, 0) : int64Max;
    if (duration && *duration < 1)
        return 0;
    const std::int64_t base = std::clamp<std::int64_t>(current, 0, upper);
    std::int64_t sum = 0;
    // The base is at least 0, so only a positive interval can overflow, and the target is then the
    // upper bound.
    if (__builtin_add_overflow(base, interval, &sum))
        return interval > 0 ? upper : 0;
    return std::clamp<std::int64_t>(sum, 0, upper);
}

void PiPController::skip(double seconds, const std::function<void()>& completion)
{
    cancelScheduledPause();
    if (const std::optional<std::int64_t> interval = intervalMilliseconds(seconds); interval && m_player) {
        std::optional<std::int64_t> duration;
        if (const std::optional<Duration> known = m_player->duration())
            duration = saturatedMilliseconds(*known);
        const std::int64_t target = skipTarget(saturatedMilliseconds(m_player->currentTime()), *interval, duration);
        m_playbackDriver.seek(Duration(std::chrono::milliseconds(target)));
        // Starts the settling time in playerDidChange, so the clock set to the target below is not
        // pulled back to the old position.
        m_lastSkip = std::chrono::steady_clock::now();
        m_controlTimebase.setTime(double(target) / 1000);
        m_controlTimebase.setRate(isPlayerActive() ? m_player->rate() : 0);
    }
    if (completion)
        completion();
}

PiPTimeRange PiPController::timeRange(std::int64_t time, std::optional<std::int64_t> length)
{
    if (!length || *length <= 0)
        return {0, std::nullopt};
    // The end is exclusive: 5000 in a length of 60000 gives start 0 and duration 60000.
    if (time >= 0 && time < *length)
        return {0, *length};
    const std::int64_t start = std::min<std::int64_t>(time, 0);
    // Stretches the range to hold a time outside the media. With length 60000, time 60000 gives
    // start 0 and duration 60001, and time -200 gives start -200 and duration 60200.
    const std::int64_t end = std::max(*length, time + 1);
    return {start, end - start};
}

std::optional<PiPTimeRange> PiPController::timeRangeForPlayback() const
{
    if (!m_player || !m_player->currentMedia())
        return std::nullopt;
    const libvlc_time_t length = libvlc_media_player_get_length(m_player->pointer());
    // Uses the control timebase rather than the player, so the range already fits the target right
    // after a skip.
    const double time = std::round(m_controlTimebase.time() * 1000);
    // The clamp keeps the conversion within 64 bits and leaves room for the time + 1 in timeRange;
    // a time that is not finite counts as 0.
    const std::int64_t milliseconds = std::isfinite(time) ? std::int64_t(std::clamp(time, -9.2e18, 9.2e18)) : 0;
    return timeRange(milliseconds, length > 0 ? std::optional<std::int64_t>(length) : std::nullopt);
}

void PiPController::didTransitionToRenderSize(QSize size)
{
    m_renderer->setRenderSize(size);
}

// Takes the player's intent without telling the backend. A pending request takes precedence and
// leaves everything as it is.
void PiPController::refreshPlaybackStateFromPlayer()
{
    if (m_pendingPiPPlaybackState || !m_player)
        return;
    m_pipPlaybackActive = m_player->isPlaybackRequestedActive();
    if (m_pipPlaybackActive && m_deferredPause == DeferredPause::issued)
        m_deferredPause = DeferredPause::idle;
    syncTimebase(isPlayerActive());
}

// Pushes the value at once; with no window open, the backend keeps it for the next one.
void PiPController::invalidatePlaybackState()
{
    m_backend->setPlaying(m_pipPlaybackActive);
}

void PiPController::syncTimebase(bool isActive)
{
    if (!m_player)
        return;
    m_controlTimebase.setTime(m_player->currentTime().inSeconds());
    m_controlTimebase.setRate(isActive ? m_player->rate() : 0);
}

bool PiPController::isPlayerActive() const
{
    return m_player && isActiveState(m_player->state());
}

// The member changes before the signal goes out, so slots read the new value, and an unchanged
// value emits nothing.
void PiPController::setPossible(bool possible)
{
    if (std::exchange(m_isPossible, possible) != possible)
        emit isPossibleChanged();
}

void PiPController::setActive(bool active)
{
    if (std::exchange(m_isActive, active) != active)
        emit isActiveChanged();
}

void PiPController::start()
{
    if (!m_player || !m_isPossible)
        return;
    // A shut-down player has no media left, and its start fails in the backend.
    if (!m_player->currentMedia() && !m_player->isShutdown())
        return;
    m_backend->start();
}

void PiPController::stop()
{
    // The first recorded reason wins, and it is set before dismiss because dismiss reports the
    // stop on its way.
    if (!m_pendingStopReason)
        m_pendingStopReason = PiPStopReason::unknown;
    m_backend->dismiss();
}

void PiPController::toggle()
{
    if (m_isActive)
        stop();
    else
        start();
}

EventStream<PiPEvent> PiPController::events()
{
    return m_eventBroadcaster.subscribe(EventBufferingPolicy::unbounded());
}

} // namespace kordo
