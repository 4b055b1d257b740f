// The observable engine player: one object that owns one native media player at a time, turns the
// engine's events into observable state and offers transport, settings and tracks on it.
//
// A Player lives on the GUI thread: every member is called there, and it is destroyed there (create()
// hands out an owner that sees to that). Engine threads only decode and broadcast; the Player applies
// the events in order, one per turn of the GUI event loop, so commands can run between two events.
// Observed properties announce only real changes; a NaN always counts as a change, and track lists
// compare by track id.
#pragma once

// Qt first: moc reads this header, and a standard header that pulls in <compare> before Qt breaks it.
#include <QObject>
#include <QSize>
#include <QTimer>
#include <QUrl>

#include "Kordo/Base/AspectRatio.h"
#include "Kordo/Base/AudioDevice.h"
#include "Kordo/Player/ABLoopState.h"
#include "Kordo/Base/Broadcaster.h"
#include "Kordo/Player/Drawable.h"
#include "Kordo/Base/Duration.h"
#include "Kordo/Base/Equalizer.h"
#include "Kordo/Base/EventBufferingPolicy.h"
#include "Kordo/Base/EventStream.h"
#include "Kordo/Base/MixMode.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Media/MediaSlaveType.h"
#include "Kordo/Media/MediaStatistics.h"
#include "Kordo/Player/Chapter.h"
#include "Kordo/Player/NavigationAction.h"
#include "Kordo/Base/PlaybackPosition.h"
#include "Kordo/Base/PlaybackRate.h"
#include "Kordo/Player/PlayerEvent.h"
#include "Kordo/Player/PlayerRole.h"
#include "Kordo/Player/PlayerState.h"
#include "Kordo/Player/Program.h"
#include "Kordo/Player/SourcedPlayerEvent.h"
#include "Kordo/Player/TeletextKey.h"
#include "Kordo/Player/Title.h"
#include "Kordo/Base/StereoMode.h"
#include "Kordo/Base/SubtitleScale.h"
#include "Kordo/Media/Track.h"
#include "Kordo/Media/TrackType.h"
#include "Kordo/Base/VLCError.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Base/Viewpoint.h"
#include "Kordo/Base/Volume.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct libvlc_media_player_t;

namespace kordo {

class ABLoop;
class EventBridge;
class MediaListPlayer;
class NativePlayerHandleLifetime;
class PlaybackEndCoordinator;
class RendererItem;

class Player final : public QObject {
    Q_OBJECT

    Q_PROPERTY(kordo::PlayerState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isPlaybackRequestedActive READ isPlaybackRequestedActive NOTIFY isPlaybackRequestedActiveChanged)
    Q_PROPERTY(bool isPlaybackRequested READ isPlaybackRequested NOTIFY isPlaybackRequestedChanged)
    Q_PROPERTY(kordo::Duration currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(std::optional<kordo::Duration> duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isSeekable READ isSeekable NOTIFY isSeekableChanged)
    Q_PROPERTY(bool isPausable READ isPausable NOTIFY isPausableChanged)
    Q_PROPERTY(float bufferFill READ bufferFill NOTIFY bufferFillChanged)
    Q_PROPERTY(qint64 activeVideoOutputs READ activeVideoOutputs NOTIFY activeVideoOutputsChanged)
    Q_PROPERTY(std::shared_ptr<kordo::Media> currentMedia READ currentMedia NOTIFY currentMediaChanged)
    Q_PROPERTY(bool didReachEnd READ didReachEnd NOTIFY didReachEndChanged)
    Q_PROPERTY(std::vector<kordo::Track> audioTracks READ audioTracks NOTIFY audioTracksChanged)
    Q_PROPERTY(std::vector<kordo::Track> videoTracks READ videoTracks NOTIFY videoTracksChanged)
    Q_PROPERTY(std::vector<kordo::Track> subtitleTracks READ subtitleTracks NOTIFY subtitleTracksChanged)
    Q_PROPERTY(std::optional<kordo::Track> selectedAudioTrack READ selectedAudioTrack WRITE setSelectedAudioTrack NOTIFY selectedAudioTrackChanged)
    Q_PROPERTY(std::optional<kordo::Track> selectedSubtitleTrack READ selectedSubtitleTrack WRITE setSelectedSubtitleTrack NOTIFY selectedSubtitleTrackChanged)
    Q_PROPERTY(std::optional<QSize> videoSize READ videoSize NOTIFY videoSizeChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY hasVideoChanged)
    Q_PROPERTY(kordo::AspectRatio aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(float volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool isMuted READ isMuted WRITE setMuted NOTIFY isMutedChanged)
    Q_PROPERTY(float rate READ rate NOTIFY rateChanged)
    Q_PROPERTY(kordo::Duration audioDelay READ audioDelay NOTIFY audioDelayChanged)
    Q_PROPERTY(kordo::Duration subtitleDelay READ subtitleDelay NOTIFY subtitleDelayChanged)
    Q_PROPERTY(float subtitleTextScale READ subtitleTextScale NOTIFY subtitleTextScaleChanged)
    Q_PROPERTY(kordo::PlayerRole role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(std::shared_ptr<kordo::Equalizer> equalizer READ equalizer WRITE setEqualizer NOTIFY equalizerChanged)
    Q_PROPERTY(std::optional<kordo::Player::PauseTransition> pauseTransition READ pauseTransition NOTIFY pauseTransitionChanged)
    Q_PROPERTY(std::optional<kordo::Player::DeferredPauseCommand> deferredPauseCommand READ deferredPauseCommand NOTIFY deferredPauseCommandChanged)
    Q_PROPERTY(std::shared_ptr<kordo::Drawable> drawable READ drawable NOTIFY drawableChanged)
    Q_PROPERTY(const kordo::Drawable* drawableOwner READ drawableOwner WRITE setDrawableOwner NOTIFY drawableOwnerChanged)
    Q_PROPERTY(bool needsDrawableRebindForPlayback READ needsDrawableRebindForPlayback NOTIFY needsDrawableRebindForPlaybackChanged)
    Q_PROPERTY(bool nativePlayerHasHostedDrawable READ nativePlayerHasHostedDrawable NOTIFY nativePlayerHasHostedDrawableChanged)
    Q_PROPERTY(bool nativePlayerNeedsReplacementBeforePlayback READ nativePlayerNeedsReplacementBeforePlayback NOTIFY nativePlayerNeedsReplacementBeforePlaybackChanged)
    Q_PROPERTY(bool nativePlayerHasStartedPlayback READ nativePlayerHasStartedPlayback NOTIFY nativePlayerHasStartedPlaybackChanged)
    Q_PROPERTY(bool isShutdown READ isShutdown NOTIFY isShutdownChanged)
    Q_PROPERTY(qint64 currentTitle READ currentTitle WRITE setCurrentTitle NOTIFY currentTitleChanged)
    Q_PROPERTY(qint64 currentChapter READ currentChapter WRITE setCurrentChapter NOTIFY currentChapterChanged)
    Q_PROPERTY(kordo::ABLoopState abLoopState READ abLoopState NOTIFY abLoopStateChanged)
    Q_PROPERTY(std::optional<QString> audioOutputModule READ audioOutputModule NOTIFY audioOutputModuleChanged)
    Q_PROPERTY(std::optional<QString> audioOutputDevice READ audioOutputDevice NOTIFY audioOutputDeviceChanged)
    Q_PROPERTY(std::optional<QString> currentAudioDevice READ currentAudioDevice NOTIFY currentAudioDeviceChanged)
    Q_PROPERTY(kordo::StereoMode stereoMode READ stereoMode WRITE setStereoMode NOTIFY stereoModeChanged)
    Q_PROPERTY(kordo::MixMode mixMode READ mixMode WRITE setMixMode NOTIFY mixModeChanged)
    Q_PROPERTY(std::vector<kordo::Program> programs READ programs NOTIFY programsChanged)
    Q_PROPERTY(std::optional<kordo::Program> selectedProgram READ selectedProgram NOTIFY selectedProgramChanged)
    Q_PROPERTY(bool isProgramScrambled READ isProgramScrambled NOTIFY isProgramScrambledChanged)
    Q_PROPERTY(std::shared_ptr<kordo::RendererItem> selectedRenderer READ selectedRenderer NOTIFY selectedRendererChanged)
    Q_PROPERTY(std::optional<std::int32_t> deinterlaceState READ deinterlaceState NOTIFY deinterlaceStateChanged)
    Q_PROPERTY(std::optional<QString> deinterlaceMode READ deinterlaceMode NOTIFY deinterlaceModeChanged)
    Q_PROPERTY(qint64 teletextPage READ teletextPage NOTIFY teletextPageChanged)
    Q_PROPERTY(std::optional<kordo::Viewpoint> viewpoint READ viewpoint NOTIFY viewpointChanged)
    Q_PROPERTY(std::shared_ptr<kordo::MediaListPlayer> attachedMediaListPlayer READ attachedMediaListPlayer NOTIFY attachedMediaListPlayerChanged)
    Q_PROPERTY(std::optional<QString> logoFile READ logoFile NOTIFY logoFileChanged)
    Q_PROPERTY(QString marqueeText READ marqueeText NOTIFY marqueeTextChanged)
    Q_PROPERTY(bool isMarqueeRestorePending READ isMarqueeRestorePending NOTIFY isMarqueeRestorePendingChanged)

public:
    // A native pause or resume that was issued and is not yet confirmed by the engine's state events.
    enum class PauseTransition {
        pausing,
        resuming,
    };
    // A pause or resume asked for while it could not be issued yet; applied once it can be.
    enum class DeferredPauseCommand {
        pause,
        resume,
    };

    // The engine refusing to make a native player is a broken engine: the process stops. The owner
    // may be dropped on any thread; the Player is then destroyed on the GUI thread.
    static std::shared_ptr<Player> create(std::shared_ptr<VLCInstance> instance);
    // Releases the native player in the background; the views it drew into stay alive until the
    // engine has let go of them.
    ~Player() override;

    const std::shared_ptr<VLCInstance>& instance() const { return m_instance; }
    // The current native player; a replacement changes it (and announces its new lifetime).
    libvlc_media_player_t* pointer() const { return m_pointer; }
    const std::shared_ptr<NativePlayerHandleLifetime>& nativeHandleLifetime() const { return m_nativeHandleLifetime; }
    PlaybackEndCoordinator& endCoordinator() const { return *m_endCoordinator; }

    // State, as the engine's events report it.
    PlayerState state() const { return m_state; }
    // Opening, buffering or playing.
    bool isPlaying() const;
    // The playback intent: true once playback is asked for; false after a pause, a stop, an end or
    // an error.
    bool isPlaybackRequestedActive() const { return m_isPlaybackRequestedActive; }
    bool isPlaybackRequested() const { return m_isPlaybackRequestedActive; }
    // The engine's own state this moment, ahead of `state`.
    PlayerState nativeState() const;
    bool isEffectivelyPaused() const;
    Duration currentTime() const { return m_currentTime; }
    std::optional<Duration> duration() const { return m_duration; }
    bool isSeekable() const { return m_isSeekable; }
    bool isPausable() const { return m_isPausable; }
    float bufferFill() const { return m_bufferFill; }
    qint64 activeVideoOutputs() const { return m_activeVideoOutputs; }
    std::shared_ptr<Media> currentMedia() const { return m_currentMedia; }
    // The media played to its end while no playback was requested.
    bool didReachEnd() const { return m_didReachEnd; }
    std::optional<PauseTransition> pauseTransition() const { return m_pauseTransition; }
    std::optional<DeferredPauseCommand> deferredPauseCommand() const { return m_deferredPauseCommand; }
    bool isShutdown() const { return m_isShutdown; }

    // Transport.
    std::expected<void, VLCError> play();
    std::expected<void, VLCError> play(std::shared_ptr<Media> media);
    std::expected<void, VLCError> play(const QUrl& url);
    void load(std::shared_ptr<Media> media);
    // True when a native pause was issued.
    bool pause();
    // True when the resume was taken on.
    bool resume();
    void togglePlayPause();
    void stop();
    // Stops and calls `done` on the GUI thread once the engine reports the stop, or after 10 seconds;
    // never when the Player is destroyed first.
    void stopAndWait(std::function<void()> done);

    // Seeking. The throwing seeks need a seekable media and keep within a known duration; each sets
    // the current time (and, with a known duration, the position) at once, before the engine reports
    // it. This engine has no fast seek: `fast` seeks precisely too.
    std::expected<void, VLCError> seek(Duration time, bool fast = false);
    // A fraction of the known duration; at most 0 gives the start, 1 or more the end.
    std::expected<void, VLCError> seekToFraction(double fraction);
    // From the current time, kept within 0 and a known duration.
    std::expected<void, VLCError> seekBy(Duration offset, bool fast = false);
    // While playback is asked for or an input runs; false when the request went nowhere (a fraction
    // that is not finite included). The fraction is sent and stored as it is.
    bool setPosition(double fraction, bool fast = false);
    // From the engine's time, under the same conditions as setPosition().
    bool jump(Duration offset);
    // Shows the next picture and pauses; this engine's time stays at the paused time meanwhile.
    void nextFrame();

    // Writes a PNG of the picture shown to `path` (a file, or a folder for a name of the engine's);
    // 0 lets the engine choose the width or height.
    std::expected<void, VLCError> takeSnapshot(const QString& path, std::int64_t width = 0, std::int64_t height = 0);
    // Records the running input, from its next key frame, into `directory` or where the engine
    // chooses. Without a media nothing happens.
    void startRecording(const std::optional<QString>& directory = std::nullopt);
    void stopRecording();

    // Settings.
    float volume() const { return m_volume; }
    Volume volumeLevel() const { return Volume(m_volume); }
    std::expected<void, VLCError> setVolume(Volume volume);
    bool isMuted() const { return m_isMuted; }
    void setMuted(bool muted);
    // The engine's rate, unclamped.
    float rate() const;
    PlaybackRate playbackRate() const { return PlaybackRate(rate()); }
    std::expected<void, VLCError> setRate(float rate);
    std::expected<void, VLCError> setRate(PlaybackRate rate) { return setRate(rate.rawValue()); }
    Duration audioDelay() const;
    std::expected<void, VLCError> setAudioDelay(Duration delay);
    Duration subtitleDelay() const;
    std::expected<void, VLCError> setSubtitleDelay(Duration delay);
    // The engine's scale, unclamped.
    float subtitleTextScale() const;
    SubtitleScale subtitleScale() const { return SubtitleScale(subtitleTextScale()); }
    void setSubtitleTextScale(SubtitleScale scale);
    PlayerRole role() const;
    void setRole(PlayerRole role);
    AspectRatio aspectRatio() const { return m_aspectRatio; }
    // The engine receives every assignment, also of an equal value.
    void setAspectRatio(AspectRatio ratio);
    double position() const { return m_position; }
    PlaybackPosition playbackPosition() const { return PlaybackPosition(m_position); }
    std::optional<MediaStatistics> statistics() const;

    // Audio: the equaliser, the output module and device (remembered for a fresh native player once
    // the engine took them), and the channel modes.
    std::shared_ptr<Equalizer> equalizer() const { return m_equalizer; }
    // The equaliser is applied again after every change of its bands or preamp, until another is set.
    void setEqualizer(std::shared_ptr<Equalizer> equalizer);
    std::expected<void, VLCError> setAudioOutput(const QString& module);
    const std::optional<QString>& audioOutputModule() const { return m_audioOutputModule; }
    // The devices of the output in use, in the engine's order.
    std::vector<AudioDevice> audioDevices() const;
    std::optional<QString> currentAudioDevice() const;
    // Only a device the output offers is taken.
    std::expected<void, VLCError> setAudioDevice(const QString& device);
    const std::optional<QString>& audioOutputDevice() const { return m_audioOutputDevice; }
    StereoMode stereoMode() const;
    // Kept for every output the engine starts, a fresh native player's included.
    void setStereoMode(StereoMode mode);
    // This engine has no mix modes: always `unset`, and setting one changes nothing.
    MixMode mixMode() const;
    void setMixMode(MixMode mode);

    // Tracks: snapshots of the engine's lists, refreshed when it reports a track change.
    const std::vector<Track>& audioTracks() const { return m_audioTracks; }
    const std::vector<Track>& videoTracks() const { return m_videoTracks; }
    const std::vector<Track>& subtitleTracks() const { return m_subtitleTracks; }
    std::optional<Track> selectedAudioTrack() const;
    // Nothing deselects; a track the engine does not know is ignored. The lists show the new
    // selection once the engine reports it.
    void setSelectedAudioTrack(const std::optional<Track>& track);
    std::optional<Track> selectedSubtitleTrack() const;
    void setSelectedSubtitleTrack(const std::optional<Track>& track);
    std::expected<void, VLCError> addExternalTrack(const QUrl& url, MediaSlaveType type, bool select);
    std::optional<QSize> videoSize() const;
    // The current media's video as it shows, in square pixels: the display size of the selected video
    // track, else of the media's first video track of a known size, also after the end and a stop.
    // None without a media or before the engine knows.
    std::optional<QSize> videoDisplaySize() const;
    bool hasVideo() const { return videoSize().has_value(); }

    // Titles, chapters and disc menus, read from the engine at every call; a count is -1 while the
    // engine has no list. A title or chapter number beyond 32 bits is ignored.
    void navigate(NavigationAction action);
    std::int64_t titleCount() const;
    std::int64_t currentTitle() const;
    void setCurrentTitle(std::int64_t title);
    // In the engine's order; an empty slot of the engine's list leaves a gap in the indexes.
    std::vector<Title> titles() const;
    std::int64_t chapterCount() const;
    std::int64_t currentChapter() const;
    void setCurrentChapter(std::int64_t chapter);
    void nextChapter();
    void previousChapter();
    // The chapters of `title`; -1 is the current title.
    std::vector<Chapter> chapters(std::int64_t title) const;

    // The A-B loop: playback goes back to A whenever it reaches B. It lives in the running input:
    // setting or resetting one needs an input (operationFailed otherwise), and a stop, a new media or
    // a new native player ends it.
    ABLoopState abLoopState() const;
    std::expected<void, VLCError> setABLoop(Duration a, Duration b);
    // Fractions of the media, which needs a known length.
    std::expected<void, VLCError> setABLoop(double aPosition, double bPosition);
    std::expected<void, VLCError> resetABLoop();

    // Programs of a stream that carries several, read from the engine at every call; the selection
    // is not carried to a fresh native player. An id beyond 32 bits, or one the stream lacks, is
    // ignored.
    std::vector<Program> programs() const;
    std::optional<Program> selectedProgram() const;
    bool isProgramScrambled() const;
    void selectProgram(std::int64_t id);

    // The renderer that plays what the Player plays; none is local output.
    const std::shared_ptr<RendererItem>& selectedRenderer() const { return m_selectedRenderer; }
    // Only before the first play of the native player, while idle, stopped or after an error.
    std::expected<void, VLCError> setRenderer(std::shared_ptr<RendererItem> item);
    // Works at any time: after playback began, a fresh native player plays on the renderer, from
    // where playback was, with the same tracks, and paused when it was. `done` runs on the GUI
    // thread once the switch is over, unless the Player is destroyed first.
    void switchRenderer(std::shared_ptr<RendererItem> item, std::function<void(std::expected<void, VLCError>)> done = {});

    // Deinterlacing: -1 automatic, 0 off, 1 on, with an engine mode name or none for the default.
    // During playback only on an instance that decodes video in software or shows none.
    std::expected<void, VLCError> setDeinterlace(std::int64_t state, const std::optional<QString>& mode = std::nullopt);
    const std::optional<std::int32_t>& deinterlaceState() const { return m_deinterlaceState; }
    const std::optional<QString>& deinterlaceMode() const { return m_deinterlaceMode; }

    // Teletext: the page the engine shows (which it reports even without a teletext stream), a page
    // to show (0 hides teletext) and the navigation keys. The last page set goes to a fresh native
    // player.
    std::int64_t teletextPage() const;
    std::expected<void, VLCError> setTeletextPage(std::int64_t page);
    void pressTeletextKey(TeletextKey key);

    // The viewing direction of a 360-degree video, absolute or relative to the last one; the
    // engine keeps angles and field of view within its own limits.
    std::expected<void, VLCError> updateViewpoint(float yaw, float pitch, float roll, float fieldOfView, bool absolute);
    // What the engine was last given, as an absolute viewpoint; a fresh native player gets it.
    const std::optional<Viewpoint>& viewpoint() const { return m_viewpoint; }

    // Streams. Every call subscribes anew; a subscription made after teardown ends at once.
    EventStream<PlayerEvent> events();
    // `filter` runs on the engine's threads and must not touch the Player.
    EventStream<PlayerEvent> events(EventBufferingPolicy policy, std::function<bool(const PlayerEvent&)> filter = {});
    // The states the engine reports, from now on, each once and in order.
    EventStream<PlayerState> stateChanges();
    // Every change of the playback intent.
    Broadcaster<bool>& playbackIntentBridge() { return m_playbackIntentBridge; }
    // The only writer of the playback intent.
    void setPlaybackRequestedActive(bool active);

    // Drawable: the view the engine's video output draws into.
    std::shared_ptr<Drawable> drawable() const { return m_drawable; }
    void setDrawable(std::shared_ptr<Drawable> drawable);
    // The view entitled to be the drawable (compared, never used); views claim it themselves.
    const Drawable* drawableOwner() const { return m_drawableOwner; }
    void setDrawableOwner(const Drawable* owner);
    // The view `owner` gives up its claim: the drawable goes too when it is that view.
    void detachDrawableOwner(const Drawable* owner);
    // Takes the video away from `view` when it is the drawable, whoever claimed it.
    void detachDrawableView(const Drawable* view);
    bool needsDrawableRebindForPlayback() const { return m_needsDrawableRebindForPlayback; }
    bool nativePlayerHasHostedDrawable() const { return m_nativePlayerHasHostedDrawable; }
    bool nativePlayerNeedsReplacementBeforePlayback() const { return m_nativePlayerNeedsReplacementBeforePlayback; }
    bool nativePlayerHasStartedPlayback() const { return m_nativePlayerHasStartedPlayback; }
    const std::vector<std::shared_ptr<Drawable>>& retainedDrawablesUntilNativePlayerRelease() const { return m_retainedDrawables; }

    // The media list player that drives this Player, if one does.
    std::shared_ptr<MediaListPlayer> attachedMediaListPlayer() const { return m_attachedMediaListPlayer.lock(); }

    // Overlays. The engine gives back neither the logo's file nor the marquee's text, so the Player
    // keeps both for a fresh native player; the overlay values of Kordo/Video drive them.
    std::optional<QString> logoFile() const { return m_logoFile; }
    // Stores the file (announced on a change) and gives it to the engine.
    void setLogoFile(const QString& path);
    QString marqueeText() const { return m_marqueeText; }
    void setMarqueeText(const QString& text);
    // Makes the engine draw the marquee anew: its text with a trailing space now, and the text
    // itself 50 ms after the last such call.
    void redrawMarquee();
    bool isMarqueeRestorePending() const { return m_marqueeRestore.isActive(); }

    // Applies one event as if the current native player had reported it.
    void handleEvent(const PlayerEvent& event);

    // Stops everything, releases the native player and calls `done` on the GUI thread once the
    // engine has let go of it (of its views too). The Player stays valid and inert on a fresh native
    // player without events: from the moment shutdown begins, transport does nothing (play and seek
    // fail with invalidState). Later calls only call `done`.
    void shutdown(std::function<void()> done = {});

signals:
    void stateChanged();
    void isPlayingChanged();
    void isPlaybackRequestedActiveChanged();
    void isPlaybackRequestedChanged();
    void currentTimeChanged();
    void durationChanged();
    void isSeekableChanged();
    void isPausableChanged();
    void bufferFillChanged();
    void activeVideoOutputsChanged();
    void currentMediaChanged();
    void didReachEndChanged();
    void audioTracksChanged();
    void videoTracksChanged();
    void subtitleTracksChanged();
    void selectedAudioTrackChanged();
    void selectedSubtitleTrackChanged();
    void videoSizeChanged();
    void hasVideoChanged();
    void aspectRatioChanged();
    void positionChanged();
    void volumeChanged();
    void isMutedChanged();
    void rateChanged();
    void audioDelayChanged();
    void subtitleDelayChanged();
    void subtitleTextScaleChanged();
    void roleChanged();
    void equalizerChanged();
    void pauseTransitionChanged();
    void deferredPauseCommandChanged();
    void drawableChanged();
    void drawableOwnerChanged();
    void needsDrawableRebindForPlaybackChanged();
    void nativePlayerHasHostedDrawableChanged();
    void nativePlayerNeedsReplacementBeforePlaybackChanged();
    void nativePlayerHasStartedPlaybackChanged();
    void isShutdownChanged();
    void currentTitleChanged();
    void currentChapterChanged();
    void abLoopStateChanged();
    void audioOutputModuleChanged();
    void audioOutputDeviceChanged();
    void currentAudioDeviceChanged();
    void stereoModeChanged();
    void mixModeChanged();
    void programsChanged();
    void selectedProgramChanged();
    void isProgramScrambledChanged();
    void selectedRendererChanged();
    void deinterlaceStateChanged();
    void deinterlaceModeChanged();
    void teletextPageChanged();
    void viewpointChanged();
    void attachedMediaListPlayerChanged();
    void nativeHandleLifetimeChanged();
    void logoFileChanged();
    void marqueeTextChanged();
    void isMarqueeRestorePendingChanged();

private:
    // Binds and lets go of this Player and leads its native player's replacement.
    friend class MediaListPlayer;

    explicit Player(std::shared_ptr<VLCInstance> instance);
    void setAttachedMediaListPlayer(std::weak_ptr<MediaListPlayer> listPlayer);

    // Stores `value` and emits `changed` only when it differs.
    template <typename Value>
    void assign(Value& field, const Value& value, void (Player::*changed)());
    void assertOnGuiThread() const;

    // Event handling.
    void startEventTask();
    void scheduleEventTurn();
    void runEventTurn();
    void setState(PlayerState state);
    void reconcilePauseTransition(PlayerState state);
    void updatePlaybackIntent(PlayerState state);
    void applyDeferredPauseCommand();
    void syncFromNativePlayer();
    void refreshCurrentMediaFromNativePlayer();
    void resetMediaDerivedState();
    void notifyEngineDerivedProperties();
    void notifyPrograms();
    // Every write is announced.
    void storePosition(double position);
    // Playback is asked for or the engine plays, and it has an input to take a position request.
    bool acceptsPositionRequests() const;
    // Keeps the position in step with a seek to `milliseconds` when the duration is known.
    void updatePositionForTime(std::int64_t milliseconds);
    // The known duration in engine milliseconds, none when unknown; the conversion's error for one
    // beyond the engine's range.
    std::expected<std::optional<std::int64_t>, VLCError> checkedDurationMilliseconds() const;
    // The same, with none for one beyond the engine's range.
    std::optional<std::int64_t> durationMilliseconds() const;
    void setPauseTransition(std::optional<PauseTransition> transition);
    void setDeferredPauseCommand(std::optional<DeferredPauseCommand> command);

    // Transport.
    static VLCError shutDownError();
    bool isNativePlayerBusy() const;
    // The engine stops synchronously; the stop runs on a worker thread.
    void stopNativePlayerInBackground();
    bool hasStopInFlight() const;

    // The engine's own state says an input runs: opening, buffering, playing or paused.
    bool hasRunningInput() const;
    bool startABLoop(std::int64_t a, std::int64_t b);
    void endABLoop();
    // After the engine reported a stop, an error or a new media.
    void settleABLoop();

    // Programs, renderer and deinterlacing.
    void setSelectedRenderer(std::shared_ptr<RendererItem> item);
    bool decodesInSoftware() const;

    // Deinterlacing, teletext and viewpoint.
    static std::expected<void, VLCError> applyViewpoint(libvlc_media_player_t* player, const Viewpoint& viewpoint, bool absolute);
    // The remembered deinterlacing, teletext page and viewpoint, for a fresh native player.
    void applyRememberedVideoSettings(libvlc_media_player_t* to);

    // Settings and tracks.
    void applyAspectRatio();
    void applyEqualizer();
    // The remembered output module and device.
    void applyAudioOutputSettings(libvlc_media_player_t* to);
    void applyStereoMode();
    void refreshTracks();
    std::vector<Track> trackList(TrackType type) const;
    void selectTrack(const std::optional<Track>& track, TrackType type);

    // Overlays.
    void setUpMarqueeRestore();
    void cancelMarqueeRestore();

    // Native player.
    // The engine counts references to a media without atomics, and each native player takes and
    // gives back references to its media on its own threads. A media shared with the program or
    // with another native player would lose a count and be freed early, so every native player
    // plays a copy of its own, which shares the media's input, options and reports.
    static void setNativeMedia(libvlc_media_player_t* native, const Media& media);
    std::expected<void, VLCError> prepareForPlayback();
    // Gives playback a fresh native player with `media` (the current one when null), the
    // remembered settings and `drawable`; the old one is stopped and released in the background.
    std::expected<void, VLCError> replaceNativePlayer(std::shared_ptr<Drawable> drawable, bool unpauseOld, std::shared_ptr<Media> media = nullptr);
    void transferSettings(libvlc_media_player_t* from, libvlc_media_player_t* to);
    void installNativePlayer(libvlc_media_player_t* pointer);
    // What a released native player keeps alive until the engine lets go of it.
    std::vector<std::shared_ptr<Drawable>> takeDrawablesToKeep();

    std::shared_ptr<VLCInstance> m_instance;
    libvlc_media_player_t* m_pointer = nullptr;
    std::shared_ptr<NativePlayerHandleLifetime> m_nativeHandleLifetime;
    // The A-B loop of the current native player, if one was set.
    std::unique_ptr<ABLoop> m_abLoop;
    // Stops of the current native player still running on a worker thread.
    std::shared_ptr<std::atomic<int>> m_stopsInFlight;
    std::shared_ptr<PlaybackEndCoordinator> m_endCoordinator;
    std::shared_ptr<EventBridge> m_eventBridge;
    Broadcaster<bool> m_playbackIntentBridge;

    // The event task: the subscription, the events taken from it and not yet applied, and whether a
    // turn is already on its way.
    std::optional<EventStream<SourcedPlayerEvent>> m_eventSubscription;
    std::deque<SourcedPlayerEvent> m_pendingEvents;
    bool m_eventTurnScheduled = false;

    PlayerState m_state = PlayerState::idle;
    bool m_isPlaybackRequestedActive = false;
    Duration m_currentTime;
    std::optional<Duration> m_duration;
    bool m_isSeekable = false;
    bool m_isPausable = false;
    float m_bufferFill = 0;
    qint64 m_activeVideoOutputs = 0;
    std::shared_ptr<Media> m_currentMedia;
    bool m_didReachEnd = false;
    std::vector<Track> m_audioTracks;
    std::vector<Track> m_videoTracks;
    std::vector<Track> m_subtitleTracks;
    AspectRatio m_aspectRatio = AspectRatio::defaultRatio();
    double m_position = 0;
    std::shared_ptr<Equalizer> m_equalizer;
    // Names the change action this player installed on m_equalizer.
    std::uint64_t m_equalizerActionToken = 0;
    std::optional<QString> m_audioOutputModule;
    std::optional<QString> m_audioOutputDevice;
    // The last stereo mode set: this engine forgets it whenever its output starts.
    std::optional<StereoMode> m_stereoMode;
    std::shared_ptr<RendererItem> m_selectedRenderer;
    std::optional<std::int32_t> m_deinterlaceState;
    std::optional<QString> m_deinterlaceMode;
    std::optional<std::int32_t> m_teletextPage;
    std::optional<Viewpoint> m_viewpoint;
    std::weak_ptr<MediaListPlayer> m_attachedMediaListPlayer;
    float m_volume = 1.0f;
    bool m_isMuted = false;
    std::optional<PauseTransition> m_pauseTransition;
    std::optional<DeferredPauseCommand> m_deferredPauseCommand;
    std::shared_ptr<Drawable> m_drawable;
    const Drawable* m_drawableOwner = nullptr;
    bool m_needsDrawableRebindForPlayback = false;
    bool m_nativePlayerHasHostedDrawable = false;
    bool m_nativePlayerNeedsReplacementBeforePlayback = false;
    std::vector<std::shared_ptr<Drawable>> m_retainedDrawables;
    bool m_nativePlayerHasStartedPlayback = false;
    bool m_isShutdown = false;
    std::optional<QString> m_logoFile;
    QString m_marqueeText;
    QTimer m_marqueeRestore;
};

template <typename Value>
void Player::assign(Value& field, const Value& value, void (Player::*changed)())
{
    // An equal value is still stored: track lists are equal by id while their details differ.
    const bool differs = !(field == value);
    field = value;
    if (differs)
        emit(this->*changed)();
}

} // namespace kordo
