/*
 * Sets up the audio graph and its worker, holds the state the interface watches, and hands the
 * graph over for teardown. Setters store a value with its change signal, and those that affect the
 * sound pass it on to both the graph and the VLC path. Changes to the queue, shuffle or repeat
 * mode end in reconsiderUpcoming, because each can alter which track comes next. Work done
 * elsewhere returns through onGuiThread, which drops it once the engine is gone.
 */
#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "ZIVOPlayer/Core/AppIdentity.h"

#include "Kordo/Base/Equalizer.h"
#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Player/Player.h"
#include "platform/audio-graph/AudioEngine.h"
#include "platform/audio-graph/DeviceOutput.h"
#include "platform/base/WorkQueue.h"
#include "platform/now-playing/NowPlayingCenter.h"

#include <QCoreApplication>

namespace zivo {

namespace {

// The equaliser's three bands as the engine sets them up; only their gains change afterwards.
const audio::EQBand initialBands[] = {
    {.filterType = audio::EQFilterType::lowShelf, .frequency = 110, .bypass = false},
    {.filterType = audio::EQFilterType::parametric, .frequency = 1000, .bandwidth = 1.2f, .bypass = false},
    {.filterType = audio::EQFilterType::highShelf, .frequency = 8000, .bypass = false},
};

} // namespace

AudioPlayerEngine::AudioPlayerEngine(QObject* parent) : AudioPlayerEngine(std::make_unique<audio::DeviceOutput>(), parent) {}

// Takes the output from outside, so the engine can run on something other than the sound device.
AudioPlayerEngine::AudioPlayerEngine(std::unique_ptr<audio::AudioOutput> output, QObject* parent)
    : QObject(parent)
    , m_engine(std::make_shared<audio::AudioEngine>(std::move(output)))
    , m_worker(std::make_shared<base::WorkQueue>("zivo.audio-player"))
    , m_nowPlaying(new nowplaying::NowPlayingCenter(QStringLiteral("zivoplayer"), applicationName, this))
{
    // The band count must not exceed the three entries of initialBands. Their order is what
    // setLow, setMid and setHigh rely on for bands 0, 1 and 2.
    for (int band = 0; band < m_engine->eq().bandCount(); ++band)
        m_engine->eq().setBand(band, initialBands[band]);
    // No setter has run yet, so the graph gets the member's starting volume directly.
    m_engine->mainMixer().setOutputVolume(static_cast<float>(m_volume));
    m_engine->timePitch().setRate(1);
    // Besides the position, this tick drives the opening of the next track and notices the end of
    // one the wrapper plays.
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &AudioPlayerEngine::tick);
    setupRemoteCommands();
    observeEngineConfigurationChanges();
}

AudioPlayerEngine::~AudioPlayerEngine()
{
    // The wrapper's player goes with the members: nothing it reports on its way reaches this engine.
    if (m_vlc)
        disconnect(m_vlc.get(), nullptr, this, nullptr);
    // Stopping the output waits for the device, and the worker may be waiting for it too: both end on a
    // utility thread, the worker first, since its jobs use the graph. What they report back finds this
    // engine gone and is dropped.
    kordo::UtilityQueue::async([worker = std::move(m_worker), file = std::move(m_file),
                                upcoming = m_upcoming ? std::move(m_upcoming->file) : nullptr,
                                engine = std::move(m_engine)]() mutable {
        // The resets are explicit because the language leaves the order of a closure's captured
        // members unspecified. The files go after the worker, whose jobs may still hold them, and
        // before the graph.
        worker.reset();
        file.reset();
        upcoming.reset();
        engine.reset();
    });
}

// The pointer is tested when the work runs, not when it is posted, so an engine destroyed in
// between is never touched.
void AudioPlayerEngine::onGuiThread(const QPointer<AudioPlayerEngine>& engine,
                                    std::function<void(AudioPlayerEngine&)> work)
{
    kordo::dispatchToGuiThread([engine, work = std::move(work)] {
        if (engine)
            work(*engine);
    });
}

// Dropping the last reference may close the file, so that happens on the worker instead of the
// calling thread. Callers move their reference in, or the last one could still end with them; null
// is accepted and does nothing.
void AudioPlayerEngine::releaseFile(std::shared_ptr<audio::AudioFile> file) const
{
    if (file)
        m_worker->async([file = std::move(file)]() mutable { file.reset(); });
}

// Replaces list and index together but loads nothing; callers do that themselves. When a track
// goes in ahead of the current one and the index follows from 1 to 2, the queue and index signals
// fire while the item signal does not.
void AudioPlayerEngine::setQueue(const QList<MediaItem>& queue, std::optional<qsizetype> index)
{
    // Item and title are taken before the members change, to compare with afterwards. Both members
    // are set before the first signal, so no slot sees a new list with an old index.
    const auto item = currentItem();
    const QString title = displayTitle();
    const bool queueChanges = m_queue != queue;
    const bool indexChanges = m_currentIndex != index;
    m_queue = queue;
    m_currentIndex = index;
    if (queueChanges)
        emit queueChanged();
    if (indexChanges)
        emit currentIndexChanged();
    if (currentItem() != item)
        emit currentItemChanged();
    if (displayTitle() != title)
        emit displayTitleChanged();
    // Comes last, since it judges the prepared track against the new queue and index.
    reconsiderUpcoming();
}

void AudioPlayerEngine::setIsPlaying(bool playing)
{
    // Worked out before the assignment overwrites the old state. Setting true while already
    // playing neither clears the mailbox nor emits startedPlaying.
    const bool started = playing && !m_isPlaying;
    // What the tap kept meanwhile came while paused, when blocks change nothing.
    if (started)
        m_meterMailbox->clear();
    assign(m_isPlaying, playing, &AudioPlayerEngine::isPlayingChanged);
    if (started)
        emit startedPlaying();
}

void AudioPlayerEngine::setPosition(double position)
{
    assign(m_position, position, &AudioPlayerEngine::positionChanged);
}

void AudioPlayerEngine::setDuration(double duration)
{
    assign(m_duration, duration, &AudioPlayerEngine::durationChanged);
}

void AudioPlayerEngine::setUsingVLC(bool using_)
{
    assign(m_usingVLC, using_, &AudioPlayerEngine::usingVLCChanged);
}

// The shown title is compared as a whole, because it depends on more than the tag: with a null
// title it comes from the current item.
void AudioPlayerEngine::setTags(const QString& title, const QString& artist)
{
    const QString shown = displayTitle();
    // Null and empty differ: an empty title tag is still the title.
    if (m_metadataTitle != title || m_metadataTitle.isNull() != title.isNull()) {
        m_metadataTitle = title;
        emit metadataTitleChanged();
    }
    if (m_artist != artist || m_artist.isNull() != artist.isNull()) {
        m_artist = artist;
        emit artistChanged();
    }
    if (displayTitle() != shown)
        emit displayTitleChanged();
}

// The URL is stored even when no signal follows. Images are not compared: only going from none to
// none is silent, and setting the same picture twice signals twice.
void AudioPlayerEngine::setArtwork(const QImage& artwork, const std::optional<QUrl>& artworkURL)
{
    m_artworkURL = artworkURL;
    if (artwork.isNull() && m_artwork.isNull())
        return;
    m_artwork = artwork;
    ++m_artworkSerial;
    emit artworkChanged();
}

void AudioPlayerEngine::clearTags()
{
    setTags({}, {});
    setArtwork({}, std::nullopt);
}

// The serial makes each new picture a new URL, with serial 7 ending in /7. Qt Quick caches images
// by URL and would keep showing the old one under an unchanged address.
QUrl AudioPlayerEngine::artworkSource() const
{
    if (m_artwork.isNull())
        return {};
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(artworkProviderID)).arg(m_artworkSerial));
}

// Repeating the current message emits nothing, while a change between null and empty counts as
// one.
void AudioPlayerEngine::setErrorMessage(const QString& message)
{
    if (m_errorMessage == message && m_errorMessage.isNull() == message.isNull())
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void AudioPlayerEngine::setShuffle(bool shuffle)
{
    assign(m_shuffle, shuffle, &AudioPlayerEngine::shuffleChanged);
    reconsiderUpcoming();
}

// Switching to repeat one in a track's last seconds drops a different track already prepared,
// unless the node has begun it; a later tick then prepares the current one.
void AudioPlayerEngine::setRepeatMode(RepeatMode mode)
{
    assign(m_repeatMode, mode, &AudioPlayerEngine::repeatModeChanged);
    reconsiderUpcoming();
}

// The value goes on as given, without clamping, and the graph gets it even while the wrapper's
// player is the one in use.
void AudioPlayerEngine::setVolume(double volume)
{
    assign(m_volume, volume, &AudioPlayerEngine::volumeChanged);
    m_engine->mainMixer().setOutputVolume(static_cast<float>(volume));
    applyVLCVolume();
}

void AudioPlayerEngine::setSpeed(double speed)
{
    assign(m_speed, speed, &AudioPlayerEngine::speedChanged);
    m_engine->timePitch().setRate(static_cast<float>(speed));
    applyVLCRate();
    updateNowPlaying();
}

// Band 0 is the low shelf at 110; setMid and setHigh do the same for band 1 at 1000 and band 2 at
// 8000.
void AudioPlayerEngine::setLow(double gain)
{
    assign(m_low, gain, &AudioPlayerEngine::lowChanged);
    m_engine->eq().setGain(0, static_cast<float>(gain));
    syncVLCEqualizer();
}

void AudioPlayerEngine::setMid(double gain)
{
    assign(m_mid, gain, &AudioPlayerEngine::midChanged);
    m_engine->eq().setGain(1, static_cast<float>(gain));
    syncVLCEqualizer();
}

void AudioPlayerEngine::setHigh(double gain)
{
    assign(m_high, gain, &AudioPlayerEngine::highChanged);
    m_engine->eq().setGain(2, static_cast<float>(gain));
    syncVLCEqualizer();
}

// Returns a copy, so the item stays usable after the queue changes, which setQueue and removeItems
// depend on. An index outside the queue counts as no current item.
std::optional<MediaItem> AudioPlayerEngine::currentItem() const
{
    if (!m_currentIndex || *m_currentIndex < 0 || *m_currentIndex >= m_queue.size())
        return std::nullopt;
    return m_queue[*m_currentIndex];
}

QString AudioPlayerEngine::missingFileMessage(const MediaItem& item)
{
    return tr("“%1” can't be found any more. It may have been moved or deleted.").arg(item.shownTitle());
}

// Serves both a special file that is refused and a file neither the graph nor the wrapper's engine
// opens.
QString AudioPlayerEngine::unreadableFileMessage(const MediaItem& item)
{
    return tr("“%1” couldn't be opened. It may be damaged or in a format this app can't read yet.")
        .arg(item.shownTitle());
}

// Shown when play() cannot start the output for a file already open. During a load the same
// failure hands the track to the wrapper instead.
QString AudioPlayerEngine::outputFailureMessage(const MediaItem& item)
{
    return tr("“%1” can't be played: the sound output could not be started.").arg(item.shownTitle());
}

// Only a null tag gives way to the item's own title; an empty one still counts as the title.
// clearTags() sets null, so between tracks the item's title shows until new tags arrive.
QString AudioPlayerEngine::displayTitle() const
{
    if (!m_metadataTitle.isNull())
        return shownName(m_metadataTitle);
    if (const auto item = currentItem())
        return item->shownTitle();
    return tr("Nothing playing");
}

} // namespace zivo
