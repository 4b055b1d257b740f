#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "ZIVOPlayer/Audio/AudioLog.h"
#include "ZIVOPlayer/Audio/OpenedTrack.h"

#include "Kordo/Base/Duration.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Player/Player.h"
#include "platform/audio-graph/AudioEngine.h"
#include "platform/base/WorkQueue.h"
#include "platform/now-playing/NowPlayingCenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zivo {

namespace {

// Never within the last 50 ms of a track.
constexpr double seekEndMargin = 0.05;
// Seconds of the track left when the next one opens: time enough for a slow disk on a busy machine.
constexpr double upcomingLead = 5;

} // namespace

void AudioPlayerEngine::load(std::shared_ptr<OpenedTrack> opened)
{
    const auto item = currentItem();
    if (!item)
        return;
    clearTrack();
    const auto token = ++m_loadToken;
    m_latestLoad->store(token);
    m_load = PendingLoad{.token = token, .item = *item, .autoplay = true, .location = std::nullopt};
    // Opening reads the file and wiring the graph may stop the output: both happen on the worker.
    m_worker->async([engine = m_engine, latest = m_latestLoad, receiver = QPointer(this), mailbox = m_meterMailbox, token,
                     item = *item, opened = std::move(opened)]() mutable {
        if (latest->load() != token)
            return;
        if (!opened)
            opened = std::make_shared<OpenedTrack>(OpenedTrack::open(item));
        bool outputRunning = false;
        if (opened->file) {
            // The graph is wired anew only for another format: the output goes on otherwise, and a
            // replaced load leaves it alone.
            const audio::AudioFormat format = opened->file->processingFormat();
            if (latest->load() == token && engine->connectedFormat() != format) {
                engine->mainMixer().removeTap();
                engine->connect(format);
                installMeterTap(*engine, receiver, mailbox);
            }
            outputRunning = engine->isRunning();
        } else if (opened->location && !opened->isSpecialFile) {
            // The wrapper path plays it: its engine instance is made here rather than on the GUI thread.
            (void)kordo::VLCInstance::shared();
        }
        onGuiThread(receiver, [token, opened, outputRunning](AudioPlayerEngine& self) {
            self.finishOpening(token, *opened, outputRunning);
        });
    });
}

void AudioPlayerEngine::clearTrack()
{
    graph().playerNode().stop();
    dropUpcoming();
    stopVLC();
    m_generation = ++m_lastGeneration;
    stopTimer();
    setIsPlaying(false);
    setPosition(0);
    setDuration(0);
    resetMeters();
    clearTags();
    releaseFile(std::exchange(m_file, nullptr));
    m_access->close();
    m_load.reset();
    ++m_startToken;
}

void AudioPlayerEngine::finishOpening(std::uint64_t token, OpenedTrack& opened, bool outputRunning)
{
    if (!m_load || m_load->token != token) {
        releaseFile(std::move(opened.file));
        return;
    }
    const MediaItem item = m_load->item;
    if (!opened.location) {
        qCInfo(audioLog) << "The file of" << item.shownTitle() << "cannot be found";
        failLoad(missingFileMessage(item));
        return;
    }
    m_access = std::move(opened.access);
    m_load->location = opened.location;
    if (!opened.file) {
        // Nothing reads from a FIFO or a device without waiting for it, the wrapper's engine included.
        if (opened.isSpecialFile) {
            qCInfo(audioLog) << opened.location->toLocalFile() << "is no regular file: refused";
            failLoad(unreadableFileMessage(item));
        } else {
            qCInfo(audioLog) << "The audio graph does not read" << opened.location->toLocalFile() << "so the engine plays it";
            fallBack(*opened.location, item, m_load->autoplay);
        }
        return;
    }
    qCInfo(audioLog) << opened.location->toLocalFile() << "plays through the audio graph";
    m_file = std::move(opened.file);
    const audio::AudioFormat format = m_file->processingFormat();
    setDuration(static_cast<double>(m_file->lengthFrames()) / format.sampleRate);
    m_outputRunning = outputRunning;
    scheduleSegment(0);
    // Playing before the output starts gives its first block the track's first frames.
    if (m_load->autoplay)
        graph().playerNode().play();
    if (outputRunning) {
        fileReady();
        return;
    }
    startOutput([token](AudioPlayerEngine& self, bool started) {
        if (!self.m_load || self.m_load->token != token)
            return;
        if (started) {
            self.fileReady();
            return;
        }
        // A graph that does not start plays through the wrapper instead.
        const PendingLoad load = *self.m_load;
        qCInfo(audioLog) << "The audio output did not start, so the engine plays" << load.location->toLocalFile();
        self.graph().playerNode().stop();
        self.dropUpcoming();
        self.m_generation = ++self.m_lastGeneration;
        self.releaseFile(std::exchange(self.m_file, nullptr));
        self.setDuration(0);
        self.fallBack(*load.location, load.item, load.autoplay);
    });
}

void AudioPlayerEngine::fileReady()
{
    const PendingLoad load = *m_load;
    m_load.reset();
    loadFileMetadata(*load.location, load.item.id);
    if (load.autoplay)
        play();
    else
        updateNowPlaying();
}

void AudioPlayerEngine::fallBack(const QUrl& location, const MediaItem& item, bool autoplay)
{
    m_load.reset();
    if (!playWithVLC(location, item)) {
        qCWarning(audioLog) << "The engine could not open" << location.toLocalFile();
        failLoad(unreadableFileMessage(item));
    } else if (!autoplay) {
        pause();
    }
}

void AudioPlayerEngine::failLoad(const QString& message)
{
    m_load.reset();
    m_access->close();
    setErrorMessage(message);
    updateNowPlaying();
}

void AudioPlayerEngine::startOutput(std::function<void(AudioPlayerEngine&, bool)> then)
{
    m_worker->async([engine = m_engine, receiver = QPointer(this), then = std::move(then)] {
        const auto start = engine->start();
        const bool started = start.has_value();
        if (!started) {
            qCWarning(audioLog) << "The audio output did not start:" << QString::fromStdString(start.error());
            // The wrapper path may take over: its engine instance is made here rather than on the GUI thread.
            (void)kordo::VLCInstance::shared();
        }
        onGuiThread(receiver, [started, then](AudioPlayerEngine& self) {
            self.m_outputRunning = started;
            then(self, started);
        });
    });
}

void AudioPlayerEngine::scheduleSegment(std::int64_t fromFrame)
{
    if (!m_file)
        return;
    auto& node = graph().playerNode();
    node.stop();
    dropUpcoming();
    m_generation = ++m_lastGeneration;
    const std::int64_t length = m_file->lengthFrames();
    // A file without frames, or a start at its end, still gets its segment of none: it completes as soon
    // as the node plays, so that the track ends instead of playing nothing for ever.
    m_startFrameOffset = std::clamp<std::int64_t>(fromFrame, 0, length);
    node.scheduleSegment(m_file, m_startFrameOffset, length - m_startFrameOffset, segmentCompletion(m_generation));
}

std::function<void(audio::CompletionKind)> AudioPlayerEngine::segmentCompletion(std::uint64_t generation)
{
    return [receiver = QPointer(this), generation](audio::CompletionKind) {
        onGuiThread(receiver, [generation](AudioPlayerEngine& self) {
            if (self.m_generation == generation)
                self.trackFinished();
        });
    };
}

void AudioPlayerEngine::prepareUpcoming()
{
    const auto index = m_repeatMode == RepeatMode::one ? m_currentIndex : nextIndex();
    if (!index)
        return;
    const auto token = ++m_upcomingToken;
    const MediaItem item = m_queue[*index];
    m_upcoming = Upcoming{.token = token, .index = *index, .item = item, .access = nullptr, .location = std::nullopt,
                          .file = nullptr, .generation = 0};
    // The track follows itself: the node reads its file on from the end of the one segment into the next.
    if (*index == *m_currentIndex) {
        m_upcoming->file = m_file;
        queueUpcoming();
        return;
    }
    m_worker->async([engine = m_engine, receiver = QPointer(this), token, item] {
        auto opened = std::make_shared<OpenedTrack>(OpenedTrack::open(item));
        const bool sameFormat = opened->file && engine->connectedFormat() == opened->file->processingFormat();
        onGuiThread(receiver, [token, opened, sameFormat](AudioPlayerEngine& self) {
            self.upcomingOpened(token, *opened, sameFormat);
        });
    });
}

void AudioPlayerEngine::upcomingOpened(std::uint64_t token, OpenedTrack& opened, bool sameFormat)
{
    // A file the graph cannot read loads at the change.
    if (!m_upcoming || m_upcoming->token != token || !opened.file) {
        releaseFile(std::move(opened.file));
        return;
    }
    m_upcoming->access = std::move(opened.access);
    m_upcoming->location = opened.location;
    m_upcoming->file = std::move(opened.file);
    if (sameFormat)
        queueUpcoming();
    else
        graph().playerNode().completeWhenConsumed();
}

void AudioPlayerEngine::queueUpcoming()
{
    Upcoming& upcoming = *m_upcoming;
    upcoming.generation = ++m_lastGeneration;
    graph().playerNode().scheduleNextSegment(upcoming.file, 0, upcoming.file->lengthFrames(),
                                             segmentCompletion(upcoming.generation));
}

bool AudioPlayerEngine::upcomingFollows() const
{
    const Upcoming& upcoming = *m_upcoming;
    if (!m_currentIndex || upcoming.index >= m_queue.size() || m_queue[upcoming.index].id != upcoming.item.id)
        return false;
    if (m_repeatMode == RepeatMode::one)
        return upcoming.index == *m_currentIndex;
    if (m_shuffle && m_queue.size() > 1)
        return upcoming.index != *m_currentIndex;
    return nextIndex() == upcoming.index;
}

void AudioPlayerEngine::reconsiderUpcoming()
{
    if (!m_upcoming || upcomingFollows())
        return;
    // One the node has begun plays on: the current track's completion takes it up.
    if (m_upcoming->generation != 0 && !graph().playerNode().cancelNextSegment())
        return;
    dropUpcoming();
}

// Only where the node holds no segment of it any more.
void AudioPlayerEngine::dropUpcoming()
{
    if (!m_upcoming)
        return;
    releaseFile(std::move(m_upcoming->file));
    m_upcoming.reset();
}

bool AudioPlayerEngine::continueIntoUpcoming()
{
    const Upcoming& upcoming = *m_upcoming;
    qsizetype index = upcoming.index;
    if (index >= m_queue.size() || m_queue[index].id != upcoming.item.id) {
        const auto found = std::find_if(m_queue.cbegin(), m_queue.cend(),
                                        [&](const MediaItem& item) { return item.id == upcoming.item.id; });
        if (found == m_queue.cend())
            return false;
        index = found - m_queue.cbegin();
    }
    m_generation = upcoming.generation;
    m_startFrameOffset = -graph().playerNode().segmentStartTime();
    const bool sameTrack = upcoming.file == m_file;
    const std::optional<QUrl> location = upcoming.location;
    const QUuid itemID = upcoming.item.id;
    if (!sameTrack) {
        releaseFile(std::exchange(m_file, std::move(m_upcoming->file)));
        m_access = std::move(m_upcoming->access);
        clearTags();
    }
    m_upcoming.reset();
    setCurrentIndex(index);
    setDuration(static_cast<double>(m_file->lengthFrames()) / sampleRate());
    setPosition(currentPosition());
    if (location)
        loadFileMetadata(*location, itemID);
    updateNowPlaying();
    if (sameTrack)
        m_nowPlaying->announceSeek(m_position);
    startTimer();
    return true;
}

void AudioPlayerEngine::loadUpcoming()
{
    Upcoming upcoming = std::move(*m_upcoming);
    m_upcoming.reset();
    setCurrentIndex(upcoming.index);
    load(std::make_shared<OpenedTrack>(OpenedTrack{.access = std::move(upcoming.access),
                                                   .location = upcoming.location,
                                                   .file = std::move(upcoming.file),
                                                   .isSpecialFile = false}));
}

void AudioPlayerEngine::trackFinished()
{
    stopTimer();
    if (m_upcoming && m_upcoming->generation != 0 && continueIntoUpcoming())
        return;
    if (m_upcoming && m_upcoming->file && upcomingFollows()) {
        loadUpcoming();
        return;
    }
    if (m_repeatMode == RepeatMode::one) {
        seek(0);
        if (m_file)
            graph().playerNode().play();
        else if (m_vlc)
            (void)m_vlc->play();
        setIsPlaying(true);
        startTimer();
        return;
    }
    if (!m_currentIndex)
        return;
    // The last entry ends the queue, unless repeat all starts it again or shuffle has another entry to
    // go to: a queue of one entry ends with shuffle on as it does without.
    const bool last = *m_currentIndex + 1 >= m_queue.size();
    if (last && (!m_shuffle || m_queue.size() == 1) && m_repeatMode != RepeatMode::all) {
        setIsPlaying(false);
        resetMeters();
        scheduleSegment(0);
        setPosition(0);
        updateNowPlaying();
        return;
    }
    next();
}

void AudioPlayerEngine::stop()
{
    pause();
    stopVLC();
    graph().playerNode().stop();
    dropUpcoming();
    m_generation = ++m_lastGeneration;
    releaseFile(std::exchange(m_file, nullptr));
    m_access->close();
    m_load.reset();
}

void AudioPlayerEngine::startTimer()
{
    m_timer.start();
}

void AudioPlayerEngine::stopTimer()
{
    m_timer.stop();
}

void AudioPlayerEngine::tick()
{
    if (!m_isPlaying)
        return;
    setPosition(currentPosition());
    if (m_file && !m_load && !m_upcoming && m_duration - m_position < upcomingLead)
        prepareUpcoming();
    if (!m_vlc || !m_vlc->didReachEnd())
        return;
    // A file the wrapper's engine found no sound in ends at once, before it ever knew a length.
    if (!m_vlc->duration())
        failVLC();
    else
        trackFinished();
}

double AudioPlayerEngine::sampleRate() const
{
    return m_file ? m_file->processingFormat().sampleRate : 0;
}

double AudioPlayerEngine::currentPosition() const
{
    if (m_vlc)
        return m_vlc->currentTime().inSeconds();
    if (m_file) {
        if (const auto played = graph().playerNode().sampleTime()) {
            const double t = static_cast<double>(m_startFrameOffset + *played) / sampleRate();
            return std::min(t > 0 ? t : 0.0, m_duration);
        }
    }
    return m_position;
}

void AudioPlayerEngine::seek(double seconds)
{
    const double upper = std::max(m_duration - seekEndMargin, 0.0);
    const double t = std::isnan(seconds) ? 0 : std::min(upper, std::max(seconds, 0.0));
    if (m_vlc) {
        (void)m_vlc->seek(kordo::Duration::fromSeconds(t), false);
    } else if (m_file) {
        const bool wasPlaying = m_isPlaying;
        scheduleSegment(static_cast<std::int64_t>(t * sampleRate()));
        if (wasPlaying)
            graph().playerNode().play();
    } else {
        return;
    }
    setPosition(t);
    updateNowPlaying();
    m_nowPlaying->announceSeek(t);
}

void AudioPlayerEngine::configurationChanged()
{
    m_outputRunning = false;
    if (!m_isPlaying)
        return;
    startOutput([](AudioPlayerEngine& self, bool started) {
        if (!self.m_isPlaying)
            return;
        if (started) {
            self.graph().playerNode().play();
            return;
        }
        // No device takes the sound any more: the track stops where it is, and a play tries again.
        if (self.m_file)
            self.pause();
    });
}

} // namespace zivo
