// Shows one Player's video in the Picture in Picture window and keeps the window and the player in
// step: the window's play, pause and skip requests become player operations (a pause waits 250 ms, so
// a play right after it never reaches the engine), the player's own changes reach the window, and
// every start and stop is broadcast as a PiPEvent with the reason it stopped.
//
// The window takes its pictures from the player's one frame sink, beside the inline surface, through
// a display renderer of the controller's own, fitted to the window's size; nothing is installed on the
// engine. The player may go first: the window then closes, stopped by the program. GUI thread.
#pragma once

// Qt first: moc reads this header.
#include <QObject>
#include <QPointer>
#include <QSize>

#include "Kordo/Base/Broadcaster.h"
#include "Kordo/Base/EventStream.h"
#include "Kordo/PiP/PiPControlTimebase.h"
#include "Kordo/PiP/PiPEvent.h"
#include "Kordo/PiP/PiPTimeRange.h"
#include "Kordo/Player/Player.h"
#include "Kordo/Video/PixelBufferRenderer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kordo {

class PiPWindowBackend;
class VideoFrameSubscription;

class PiPController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPossible READ isPossible NOTIFY isPossibleChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)

public:
    // What the controller does to its player; bound to the player, replaceable to reach a fault.
    struct PlaybackDriver {
        // True when a pause was issued to the engine.
        std::function<bool()> pause;
        std::function<bool()> resume;
        // Plays the media from its start; true when the engine took it.
        std::function<bool()> play;
        // Drops a pause the player holds back for later.
        std::function<void()> cancelPendingPause;
        std::function<bool()> shouldResume;
        std::function<void(Duration)> seek;
    };

    enum class DeferredPause {
        idle,
        scheduled,
        // The debounced pause reached the player.
        issued,
    };

    // The player's completion (true: its window shows the video again) ends the window.
    using RestoreHandler = std::function<void(std::function<void(bool restored)>)>;

    static constexpr std::chrono::milliseconds pauseDebounce{250};
    // After a skip the timebase is left alone this long; then it follows a player ahead or behind
    // by more than the drift bound.
    static constexpr std::chrono::milliseconds skipSettling{1000};
    static constexpr double driftBoundSeconds = 2.0;

    explicit PiPController(Player& player, QObject* parent = nullptr);
    ~PiPController() override;

    // The window can be made here (a GUI application with a screen) and the player is still there.
    bool isPossible() const { return m_isPossible; }
    bool isActive() const { return m_isActive; }

    // Nothing without a current media or when not possible.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void toggle();

    // Every event from now on, unbounded; ends when the controller goes.
    EventStream<PiPEvent> events();
    void setOnRestoreUserInterface(RestoreHandler handler) { m_onRestoreUserInterface = std::move(handler); }

    // The window's side.
    void setPlaying(bool playing);
    // By `seconds` from the current time, kept within a known duration; `completion` runs always,
    // also for an interval that is not a finite number.
    void skip(double seconds, const std::function<void()>& completion = {});
    // The state the window was last told, not the engine's.
    bool isPlaybackPaused() const { return !m_pipPlaybackActive; }
    // None without a media.
    std::optional<PiPTimeRange> timeRangeForPlayback() const;
    void didTransitionToRenderSize(QSize size);
    void restoreUserInterface(std::function<void(bool restored)> completion);

    // The window's life, as the backend reports it.
    void willStart();
    void didStart();
    void willStop();
    void didStop();
    void failedToStart(const QString& error);

    // The skip arithmetic in whole milliseconds, saturating at the 64-bit limits: an interval that is
    // not finite gives none; the target stays within 0 and a known duration (0 for one under 1 ms).
    static std::optional<std::int64_t> intervalMilliseconds(double seconds);
    static std::int64_t skipTarget(std::int64_t current, std::int64_t interval, std::optional<std::int64_t> duration);
    // The range the window shows for the timebase at `time` (ms) and the media's length (ms, none
    // or at most 0 when unknown): always one that holds `time`.
    static PiPTimeRange timeRange(std::int64_t time, std::optional<std::int64_t> length);

    // State, for the window and for tests.
    Player* player() const { return m_player; }
    PlaybackDriver& playbackDriver() { return m_playbackDriver; }
    DeferredPause deferredPause() const { return m_deferredPause; }
    std::optional<bool> pendingPlaybackState() const { return m_pendingPiPPlaybackState; }
    std::optional<PiPStopReason> pendingStopReason() const { return m_pendingStopReason; }
    PiPControlTimebase& controlTimebase() { return m_controlTimebase; }
    const std::shared_ptr<PixelBufferRenderer>& renderer() const { return m_renderer; }
    PiPWindowBackend& backend() const { return *m_backend; }

signals:
    void isPossibleChanged();
    void isActiveChanged();

private:
    void bindPlaybackDriver();
    void startObservingPlayer();
    void playerDidChange();
    void playerWillGo();
    void applyPlaybackIntent(bool intent);
    bool applyObservedPlayback(bool isActive);
    void scheduleDeferredPause();
    void runDeferredPause(std::uint64_t generation);
    void cancelScheduledPause();
    void endRefusedPlayback();
    void invalidatePlaybackState();
    void refreshPlaybackStateFromPlayer();
    void syncTimebase(bool isActive);
    bool isPlayerActive() const;
    PiPStopReason resolvedStopReason() const;
    void setPossible(bool possible);
    void setActive(bool active);

    QPointer<Player> m_player;
    PlaybackDriver m_playbackDriver;
    const std::shared_ptr<PixelBufferRenderer> m_renderer;
    std::unique_ptr<PiPWindowBackend> m_backend;
    std::unique_ptr<VideoFrameSubscription> m_subscription;
    PiPControlTimebase m_controlTimebase;
    Broadcaster<PiPEvent> m_eventBroadcaster{64};
    std::optional<EventStream<bool>> m_intentStream;
    std::optional<PiPStopReason> m_pendingStopReason;
    bool m_pipPlaybackActive = false;
    std::optional<bool> m_pendingPiPPlaybackState;
    DeferredPause m_deferredPause = DeferredPause::idle;
    std::uint64_t m_deferredPauseGeneration = 0;
    std::chrono::steady_clock::time_point m_lastSkip;
    bool m_lastObservedActive = false;
    float m_lastObservedRate = 1.0f;
    bool m_isPossible = false;
    bool m_isActive = false;
    RestoreHandler m_onRestoreUserInterface;
};

} // namespace kordo
