// The platform's media player on GStreamer's playbin: one current item at a time, played at a rate
// with the pitch kept (scaletempo), seeking accurately, its pictures handed out as BGRx frames of
// square pixels and its audio played through the desktop's sound server. It lives on the GUI thread,
// where every bus message and stream change arrives; only the frame handler runs on the streaming
// thread.
//
// The player keeps a target state: an item is made ready paused, then whatever was asked meanwhile
// (a seek, a rate, play) is applied in order. The end of the stream pauses the player at the end.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

typedef struct _GstElement GstElement;

namespace zivo::media {

class AudioProcessingTap;
struct MediaPlayerStreamState;

enum class TimeControlStatus { paused, waitingToPlayAtSpecifiedRate, playing };

// The two kinds of choice a file offers: its audio tracks and its subtitle tracks.
enum class MediaCharacteristic { audible, legible };

struct MediaSelectionOption {
    // The track's number among the file's tracks of its kind.
    int index = 0;
    // The track's language and title, "Track N" without either.
    QString displayName;

    friend bool operator==(const MediaSelectionOption&, const MediaSelectionOption&) = default;
};

// A file to play, with the audio tap it plays through. The tap is taken when the player first makes
// the item ready; set it before.
class PlayerItem {
public:
    explicit PlayerItem(QUrl url)
        : m_url(std::move(url))
    {
    }

    const QUrl& url() const { return m_url; }
    const std::shared_ptr<AudioProcessingTap>& audioTap() const { return m_audioTap; }
    void setAudioTap(std::shared_ptr<AudioProcessingTap> tap) { m_audioTap = std::move(tap); }

private:
    const QUrl m_url;
    std::shared_ptr<AudioProcessingTap> m_audioTap;
};

// One picture: rows of BGRx pixels, valid only during the call that hands it out.
struct VideoFrameView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
};
using VideoFrameHandler = std::function<void(const VideoFrameView&)>;

struct PlayerOutputs {
    // A GStreamer bin description of the audio output; empty for the automatic choice (the desktop's
    // sound server where there is one).
    QString audioSink;
};

class MediaPlayer : public QObject {
    Q_OBJECT

public:
    explicit MediaPlayer(PlayerOutputs outputs = {}, QObject* parent = nullptr);
    // Stops the pipeline first: no streaming thread outlives the player.
    ~MediaPlayer() override;

    const std::shared_ptr<PlayerItem>& currentItem() const { return m_item; }
    // Stops what played; a new item waits to be made ready until it is played, sought or asked for.
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    void play();
    void pause();
    // 0 while paused; the rate of play otherwise.
    float rate() const { return m_rate; }
    // A positive rate plays at that rate, 0 pauses.
    void setRate(float rate);
    // The rate `play` uses.
    float defaultRate() const { return m_defaultRate; }
    void setDefaultRate(float rate);
    TimeControlStatus timeControlStatus() const { return m_status; }

    // Seconds; the target of a seek until it is done.
    double currentTime() const;
    // Seconds; not a number while unknown.
    double currentItemDuration() const;
    // To the exact position, without waiting.
    void seek(double seconds);

    // Calls `callback` with the play position on the GUI thread every `interval` while playing, and
    // when playback starts or stops and when a seek has landed; for as long as `context` lives.
    void addPeriodicTimeObserver(std::chrono::milliseconds interval, QObject* context, std::function<void(double)> callback);

    // Calls `callback` once the current item is ready to play (true) or has failed, or was replaced
    // before either (false); at once when that is already known. Makes the item ready if nothing has.
    void whenReady(QObject* context, std::function<void(bool ready)> callback);

    QList<MediaSelectionOption> options(MediaCharacteristic characteristic) const;
    std::optional<int> selectedOption(MediaCharacteristic characteristic) const;
    // None turns subtitles off; an audio track cannot be unselected.
    void select(MediaCharacteristic characteristic, std::optional<int> index);

    // Called on the streaming thread for every picture shown, the first one while still paused.
    void setVideoFrameHandler(VideoFrameHandler handler);
    // Pictures are scaled down, keeping their shape, to fit `bounds`; an empty size leaves their own.
    // Any thread; takes effect with the next picture.
    void setVideoFrameBounds(QSize bounds);

    // The sound server's name of the output device; empty for its default. Kept for later items.
    QString audioOutputDevice() const;
    void setAudioOutputDevice(const QString& device);

signals:
    void timeControlStatusChanged();
    void rateChanged();
    void mediaSelectionChanged();
    void failedToPlay(const QString& message);
    void reachedEnd();
    // The position jumped: a seek landed, playback started or stopped.
    void timeJumped();

private:
    friend struct MediaPlayerBus;
    enum class Readiness { noItem, idle, loading, ready, failed };
    // A bus message as the GUI thread needs it.
    struct BusEvent {
        enum class Kind { playing, asyncDone, endOfStream, error } kind;
        QString error;
    };

    void handle(const BusEvent& event);
    void load();
    void becomeReady(bool ready);
    void applyTargetState();
    void startSeek(double seconds, double rate);
    void setStatus(TimeControlStatus status);
    void setRateValue(float rate);

    const QString m_audioSinkDescription;
    GstElement* const m_pipeline;
    // The filter that holds the pictures' size, owned by the pipeline.
    GstElement* m_frameBounds = nullptr;
    // The current item's audio output, owned by the pipeline.
    GstElement* m_audioOutput = nullptr;
    // What the streaming threads read: the frame handler and the current item's generation.
    const std::shared_ptr<MediaPlayerStreamState> m_stream;
    std::shared_ptr<PlayerItem> m_item;
    Readiness m_readiness = Readiness::noItem;
    bool m_wantsToPlay = false;
    bool m_isSeeking = false;
    bool m_isAtEnd = false;
    std::optional<double> m_pendingSeek;
    float m_rate = 0;
    float m_defaultRate = 1;
    // The rate of the stream's segment, which only a seek changes.
    double m_segmentRate = 1;
    mutable double m_lastPosition = 0;
    TimeControlStatus m_status = TimeControlStatus::paused;
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_readyCallbacks;
};

} // namespace zivo::media
