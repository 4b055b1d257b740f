// The one audio player of the program: a queue of the library's audio items, played through the audio
// graph (player node -> time-pitch -> three-band equaliser -> main mixer -> output), or through the
// engine wrapper's Player for files no reader of the graph opens. It publishes what plays, where, and
// how it sounds (oscilloscope traces and a level), and reports to the system's now-playing display.
//
// Lives on the GUI thread, and its GUI thread never waits for a file, a device or an engine stop: files
// open and the output starts on a worker of its own, whose answers come back through the GUI-thread
// hand-over; an answer for an engine that is gone, or for a load that a newer one replaced, is dropped.
#pragma once

// Qt first: moc reads this header.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Audio/MeterMailbox.h"
#include "ZIVOPlayer/Audio/MeterReading.h"
#include "ZIVOPlayer/Audio/RepeatMode.h"
#include "ZIVOPlayer/Core/MediaAccess.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Core/ShownName.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kordo {
class Equalizer;
class Player;
} // namespace kordo

namespace zivo::base {
class WorkQueue;
} // namespace zivo::base

namespace zivo::audio {
enum class CompletionKind;
class AudioEngine;
class AudioFile;
class AudioOutput;
} // namespace zivo::audio

namespace zivo::nowplaying {
class NowPlayingCenter;
} // namespace zivo::nowplaying

namespace zivo {

struct OpenedTrack;

class AudioPlayerEngine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shares one AudioPlayerEngine")

    Q_PROPERTY(QList<zivo::MediaItem> queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(std::optional<qsizetype> currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QList<float> leftSamples READ leftSamples NOTIFY leftSamplesChanged)
    Q_PROPERTY(QList<float> rightSamples READ rightSamples NOTIFY rightSamplesChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString metadataTitle READ metadataTitle NOTIFY metadataTitleChanged)
    // The artist cut as shownName cuts; artist() is the whole tag.
    Q_PROPERTY(QString artist READ shownArtist NOTIFY artistChanged)
    Q_PROPERTY(bool usingVLC READ usingVLC NOTIFY usingVLCChanged)
    Q_PROPERTY(QImage artwork READ artwork NOTIFY artworkChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool shuffle READ shuffle WRITE setShuffle NOTIFY shuffleChanged)
    Q_PROPERTY(zivo::RepeatMode repeatMode READ repeatMode WRITE setRepeatMode NOTIFY repeatModeChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(double low READ low WRITE setLow NOTIFY lowChanged)
    Q_PROPERTY(double mid READ mid WRITE setMid NOTIFY midChanged)
    Q_PROPERTY(double high READ high WRITE setHigh NOTIFY highChanged)
    Q_PROPERTY(std::optional<zivo::MediaItem> currentItem READ currentItem NOTIFY currentItemChanged)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY displayTitleChanged)
    // Where QML finds `artwork`: an address of the artwork image provider, empty while there is none.
    Q_PROPERTY(QUrl artworkSource READ artworkSource NOTIFY artworkChanged)
    // What QML cannot tell from the optional values themselves: whether there is a current item, and
    // whether the track has an artist tag (an empty tag counts, a missing one does not).
    Q_PROPERTY(bool hasCurrentItem READ hasCurrentItem NOTIFY currentItemChanged)
    Q_PROPERTY(bool hasArtist READ hasArtist NOTIFY artistChanged)

public:
    // The image provider id under which QML finds the artwork.
    static constexpr auto artworkProviderID = "zivo-artwork";

    // Plays through the sound device.
    explicit AudioPlayerEngine(QObject* parent = nullptr);
    // Plays into `output` (tests, benchmarks).
    explicit AudioPlayerEngine(std::unique_ptr<audio::AudioOutput> output, QObject* parent = nullptr);
    // The graph and its worker end on a thread of their own.
    ~AudioPlayerEngine() override;

    // Published state.
    const QList<MediaItem>& queue() const { return m_queue; }
    std::optional<qsizetype> currentIndex() const { return m_currentIndex; }
    bool isPlaying() const { return m_isPlaying; }
    // Seconds.
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    const QList<float>& leftSamples() const;
    const QList<float>& rightSamples() const;
    float level() const;
    // Null when the track has no such tag (an empty tag still counts as one).
    const QString& metadataTitle() const { return m_metadataTitle; }
    const QString& artist() const { return m_artist; }
    QString shownArtist() const { return shownName(m_artist); }
    bool usingVLC() const { return m_usingVLC; }
    // Null when the track has no cover.
    const QImage& artwork() const { return m_artwork; }
    QUrl artworkSource() const;
    // The last failure the user must see; null when there is none. The engine only ever sets it.
    const QString& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);

    // Settings: each assignment acts, also of the value already set; an announcement follows a change.
    bool shuffle() const { return m_shuffle; }
    void setShuffle(bool shuffle);
    RepeatMode repeatMode() const { return m_repeatMode; }
    void setRepeatMode(RepeatMode mode);
    // 1 = unity gain.
    double volume() const { return m_volume; }
    void setVolume(double volume);
    // 1 = normal speed; the pitch stays.
    double speed() const { return m_speed; }
    void setSpeed(double speed);
    // Gains of the equaliser's bands in dB: a low shelf at 110 Hz, a peak at 1 kHz, a high shelf at 8 kHz.
    double low() const { return m_low; }
    void setLow(double gain);
    double mid() const { return m_mid; }
    void setMid(double gain);
    double high() const { return m_high; }
    void setHigh(double gain);

    std::optional<MediaItem> currentItem() const;
    bool hasCurrentItem() const { return currentItem().has_value(); }
    bool hasArtist() const { return !m_artist.isNull(); }
    // The title tag, else the current item's name without its extension, else "Nothing playing".
    QString displayTitle() const;

    // The queue and transport. Lists keep their audio items only.
    Q_INVOKABLE void play(const QList<zivo::MediaItem>& items, const QUuid& startingAt);
    Q_INVOKABLE void play(const QList<zivo::MediaItem>& items, bool shuffled);
    Q_INVOKABLE void playAt(qsizetype index);
    Q_INVOKABLE void playNext(const QList<zivo::MediaItem>& items);
    Q_INVOKABLE void addToQueue(const QList<zivo::MediaItem>& items);
    // The current entry is never removed here.
    Q_INVOKABLE void removeFromQueue(const QList<qsizetype>& offsets);
    Q_INVOKABLE void moveInQueue(const QList<qsizetype>& offsets, qsizetype toOffset);
    // The library removed these items: they leave the queue, the current one stops.
    Q_INVOKABLE void removeItems(const QList<QUuid>& ids);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void play();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Seconds; held to the track, short of its last 50 ms.
    Q_INVOKABLE void seek(double seconds);

    // What the graph plays (tests and benchmarks look at it).
    audio::AudioEngine& graph() const { return *m_engine; }
    nowplaying::NowPlayingCenter& nowPlaying() const { return *m_nowPlaying; }
    // The wrapper's player of the current track, on the wrapper path.
    const std::shared_ptr<kordo::Player>& wrapperPlayer() const { return m_vlc; }
    // A track is on its way in: its file opens or the output starts.
    bool isLoading() const { return m_load.has_value(); }

signals:
    void queueChanged();
    void currentIndexChanged();
    void isPlayingChanged();
    // Playing began, from paused or stopped; playing on from one track into the next is no new start.
    void startedPlaying();
    void positionChanged();
    void durationChanged();
    void leftSamplesChanged();
    void rightSamplesChanged();
    void levelChanged();
    void metadataTitleChanged();
    void artistChanged();
    void usingVLCChanged();
    void artworkChanged();
    void errorMessageChanged();
    void shuffleChanged();
    void repeatModeChanged();
    void volumeChanged();
    void speedChanged();
    void lowChanged();
    void midChanged();
    void highChanged();
    void currentItemChanged();
    void displayTitleChanged();

protected:
    // Readings go to the GUI thread one by one only while something is connected to the meters' signals.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // A load in flight: a newer one, or a stop, replaces it.
    struct PendingLoad {
        std::uint64_t token;
        MediaItem item;
        // A pause while the track opens keeps it from starting; a play brings that back.
        bool autoplay = true;
        // Known once the file is open.
        std::optional<QUrl> location;
    };

    // The entry to play after the current one, opened as the current track nears its end so that, in the
    // same format, it plays on from the current track's last frame; in another, the output re-opens for it
    // as soon as that frame has left the player node.
    struct Upcoming {
        std::uint64_t token;
        qsizetype index;
        MediaItem item;
        std::unique_ptr<MediaAccess> access;
        std::optional<QUrl> location;
        std::shared_ptr<audio::AudioFile> file;
        // Of its segment once queued in the player node; 0 before.
        std::uint64_t generation = 0;
    };

    // Stores `value` and announces a change.
    template <typename Value>
    void assign(Value& field, const Value& value, void (AudioPlayerEngine::*changed)());
    // Announces the queue, the index and what derives from them, each when it changed.
    void setQueue(const QList<MediaItem>& queue, std::optional<qsizetype> index);
    void setCurrentIndex(std::optional<qsizetype> index) { setQueue(m_queue, index); }
    void setIsPlaying(bool playing);
    void setPosition(double position);
    void setDuration(double duration);
    void setUsingVLC(bool using_);
    void setTags(const QString& title, const QString& artist);
    void setArtwork(const QImage& artwork, const std::optional<QUrl>& artworkURL);
    void clearTags();

    // Runs `work` on the GUI thread with this engine, unless the engine is gone by then; any thread.
    static void onGuiThread(const QPointer<AudioPlayerEngine>& engine, std::function<void(AudioPlayerEngine&)> work);
    // Releases a file on the worker: closing it is file work too.
    void releaseFile(std::shared_ptr<audio::AudioFile> file) const;

    // What Previous does at this moment: nothing without a current entry, else the current track from its
    // start, or the entry at `index` loaded. The desktop's controls offer Previous by the same rule.
    struct PreviousStep {
        enum class Kind { none, restart, load };
        Kind kind = Kind::none;
        qsizetype index = -1;
    };

    // The queue.
    // Inserts after the current entry or appends.
    void enqueue(const QList<MediaItem>& items, bool afterCurrent);
    // Opens the current item, unless `opened` is it.
    void load(std::shared_ptr<OpenedTrack> opened = nullptr);
    PreviousStep previousStep() const;
    // Where Next goes: another entry at random with shuffle, else the one after, the first after the last
    // with repeat all; nothing at the end.
    std::optional<qsizetype> nextIndex() const;

    // What the user reads when a track fails.
    static QString missingFileMessage(const MediaItem& item);
    static QString unreadableFileMessage(const MediaItem& item);
    static QString outputFailureMessage(const MediaItem& item);

    // File playback.
    void clearTrack();
    void finishOpening(std::uint64_t token, OpenedTrack& opened, bool outputRunning);
    void fileReady();
    void fallBack(const QUrl& location, const MediaItem& item, bool autoplay);
    void failLoad(const QString& message);
    // Starts the output on the worker; `then` runs on the GUI thread with the outcome while the engine
    // exists, and looks itself whether what it was for still holds.
    void startOutput(std::function<void(AudioPlayerEngine&, bool started)> then);
    void scheduleSegment(std::int64_t fromFrame);
    std::function<void(audio::CompletionKind)> segmentCompletion(std::uint64_t generation);
    void prepareUpcoming();
    void upcomingOpened(std::uint64_t token, OpenedTrack& opened, bool sameFormat);
    void queueUpcoming();
    bool upcomingFollows() const;
    // After a change of the queue or of the modes.
    void reconsiderUpcoming();
    void dropUpcoming();
    // False when its entry has left the queue.
    bool continueIntoUpcoming();
    void loadUpcoming();
    void trackFinished();
    void stop();
    void startTimer();
    void stopTimer();
    void tick();
    double currentPosition() const;
    double sampleRate() const;
    void configurationChanged();

    // Meters.
    static void installMeterTap(audio::AudioEngine& engine, const QPointer<AudioPlayerEngine>& receiver,
                                std::shared_ptr<MeterMailbox> mailbox);
    void showMeters(const MeterReading& reading);
    // Brings the meters up to the blocks the tap kept while nothing watched them.
    void collectKeptMeters() const;
    static bool isMeterSignal(const QMetaMethod& signal);
    void resetMeters();

    // The wrapper path.
    bool playWithVLC(const QUrl& url, const MediaItem& item);
    void stopVLC();
    void applyVLCVolume();
    void applyVLCRate();
    void syncVLCEqualizer();
    void watchVLC();
    void failVLC();

    // Now playing.
    void updateNowPlaying();
    void updateRemoteControls();
    void setupRemoteCommands();
    void observeEngineConfigurationChanges();

    // Tags.
    void loadFileMetadata(const QUrl& url, const QUuid& itemID);
    void loadVLCMetadata(const QUrl& url, const QUuid& itemID);

    // Published state, in the order the screens read it.
    QList<MediaItem> m_queue;
    std::optional<qsizetype> m_currentIndex;
    bool m_isPlaying = false;
    double m_position = 0;
    double m_duration = 0;
    // Brought up to date when read while nothing watches them.
    mutable QList<float> m_leftSamples = MeterReading::silentTrace();
    mutable QList<float> m_rightSamples = MeterReading::silentTrace();
    mutable float m_level = 0;
    QString m_metadataTitle;
    QString m_artist;
    bool m_usingVLC = false;
    QImage m_artwork;
    std::optional<QUrl> m_artworkURL;
    quint64 m_artworkSerial = 0;
    QString m_errorMessage;
    bool m_shuffle = false;
    RepeatMode m_repeatMode = RepeatMode::off;
    double m_volume = 0.85;
    double m_speed = 1.0;
    double m_low = 0;
    double m_mid = 0;
    double m_high = 0;

    // The graph, and the worker that opens files and starts and stops the output for it.
    std::shared_ptr<audio::AudioEngine> m_engine;
    std::shared_ptr<base::WorkQueue> m_worker;
    std::shared_ptr<MeterMailbox> m_meterMailbox = std::make_shared<MeterMailbox>();
    // Connections to the meters' change signals: while there are none, readings wait in the mailbox.
    int m_meterWatchers = 0;
    std::shared_ptr<audio::AudioFile> m_file;
    std::shared_ptr<kordo::Player> m_vlc;
    std::shared_ptr<kordo::Equalizer> m_vlcEqualizer;
    std::unique_ptr<MediaAccess> m_access = std::make_unique<MediaAccess>();
    std::int64_t m_startFrameOffset = 0;
    // The generation of the current track's segment: completions of others are stale.
    std::uint64_t m_generation = 0;
    // The last generation handed out; only grows.
    std::uint64_t m_lastGeneration = 0;
    std::optional<Upcoming> m_upcoming;
    std::uint64_t m_upcomingToken = 0;
    QTimer m_timer;
    std::optional<PendingLoad> m_load;
    std::uint64_t m_loadToken = 0;
    // The newest load, for the worker to skip the work of those replaced before it got to them.
    std::shared_ptr<std::atomic<std::uint64_t>> m_latestLoad = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Marks the answer of an output start stale once a newer command took over.
    std::uint64_t m_startToken = 0;
    // What the worker last found: the output runs.
    bool m_outputRunning = false;
    nowplaying::NowPlayingCenter* m_nowPlaying = nullptr;
};

template <typename Value>
void AudioPlayerEngine::assign(Value& field, const Value& value, void (AudioPlayerEngine::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

} // namespace zivo
