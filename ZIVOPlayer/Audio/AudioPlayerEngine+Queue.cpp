/*
 * Edits the queue and turns play, pause, next and previous into a new current index, a load, or a
 * call on whatever is playing. An edit builds a new list beside the old one, works out where the
 * playing entry lands in it, and hands both to setQueue in one call. While a load is pending, play
 * and pause leave their wish in its autoplay flag, which the load reads once its file is open.
 * Starting the output happens on the worker, so a start carries a token that a later pause makes
 * stale.
 */
#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include "ZIVOPlayer/Core/ItemIDHash.h"
#include "ZIVOPlayer/Core/ListMove.h"

#include "Kordo/Player/Player.h"
#include "platform/audio-graph/AudioEngine.h"

#include <QRandomGenerator>

#include <numeric>
#include <set>

namespace zivo {

namespace {

// Uniform below `count` (at least 1), without bias: the high half of a 128-bit product of a random word
// and the count, drawn again in the rare case that the low half says it would favour some indices.
qsizetype randomIndex(qsizetype count)
{
    // The count must not be 0, since it divides below. The threshold is 2^64 modulo n: for a count
    // of 3 it is 1, for a power of two it is 0 and nothing is drawn again.
    const auto n = static_cast<std::uint64_t>(count);
    const std::uint64_t threshold = (0 - n) % n;
    for (;;) {
        const unsigned __int128 product = static_cast<unsigned __int128>(QRandomGenerator::system()->generate64()) * n;
        if (static_cast<std::uint64_t>(product) >= threshold)
            return static_cast<qsizetype>(product >> 64);
    }
}

} // namespace

// The index is sought in the audio-only list, not in the list passed in: of a video, A and B,
// starting at B gives index 1. An id that is not among the audio items leaves queue and playback
// untouched.
void AudioPlayerEngine::play(const QList<MediaItem>& items, const QUuid& startingAt)
{
    const QList<MediaItem> audio = itemsOfKind(items, MediaKind::audio);
    const auto start = std::find_if(audio.cbegin(), audio.cend(), [&](const MediaItem& item) { return item.id == startingAt; });
    if (start == audio.cend())
        return;
    setQueue(audio, start - audio.cbegin());
    load();
}

// Shuffle picks only the starting entry here; the queue keeps its order, and nextIndex draws each
// later step.
void AudioPlayerEngine::play(const QList<MediaItem>& items, bool shuffled)
{
    const QList<MediaItem> audio = itemsOfKind(items, MediaKind::audio);
    if (audio.isEmpty())
        return;
    const MediaItem& start = audio[shuffled ? randomIndex(audio.size()) : 0];
    setShuffle(shuffled);
    play(audio, start.id);
}

// Naming the entry that is already current loads it anew from its start.
void AudioPlayerEngine::playAt(qsizetype index)
{
    if (index < 0 || index >= m_queue.size())
        return;
    setCurrentIndex(index);
    load();
}

void AudioPlayerEngine::playNext(const QList<MediaItem>& items)
{
    enqueue(items, true);
}

void AudioPlayerEngine::addToQueue(const QList<MediaItem>& items)
{
    enqueue(items, false);
}

void AudioPlayerEngine::enqueue(const QList<MediaItem>& items, bool afterCurrent)
{
    const QList<MediaItem> audio = itemsOfKind(items, MediaKind::audio);
    if (audio.isEmpty())
        return;
    // With nothing current the tracks start instead.
    if (!currentItem()) {
        play(audio, audio.front().id);
        return;
    }
    QList<MediaItem> queue = m_queue;
    // currentItem() gave a value, so the index is set and in range. With entry 1 of 4 current, two
    // tracks land at 2 and 3, in the order given; nothing moves ahead of the current entry, so its
    // index stays valid.
    const qsizetype at = afterCurrent ? *m_currentIndex + 1 : queue.size();
    for (qsizetype i = 0; i < audio.size(); ++i)
        queue.insert(at + i, audio[i]);
    setQueue(queue, m_currentIndex);
}

// The current entry is left out of the removal, so playback goes on. The set also drops repeated
// offsets and sorts them.
void AudioPlayerEngine::removeFromQueue(const QList<qsizetype>& offsets)
{
    if (!m_currentIndex)
        return;
    const qsizetype current = *m_currentIndex;
    std::set<qsizetype> removed;
    for (const qsizetype offset : offsets) {
        if (offset != current && offset >= 0 && offset < m_queue.size())
            removed.insert(offset);
    }
    if (removed.empty())
        return;
    // The current entry moves up by the number removed ahead of it: with 3 current and 1, 2 and 5
    // removed, it ends at 1.
    const auto below = std::distance(removed.begin(), removed.lower_bound(current));
    QList<MediaItem> queue = m_queue;
    // Going from the back keeps the offsets still to be removed valid.
    for (auto offset = removed.crbegin(); offset != removed.crend(); ++offset)
        queue.removeAt(*offset);
    setQueue(queue, current - below);
}

void AudioPlayerEngine::moveInQueue(const QList<qsizetype>& offsets, qsizetype toOffset)
{
    if (!m_currentIndex)
        return;
    // Positions are moved rather than items, so that the current entry is found again even when
    // the same item is queued twice. If the positions come back as 2, 0, 1 and 0 was current, the
    // new index is 1.
    QList<qsizetype> positions(m_queue.size());
    std::iota(positions.begin(), positions.end(), qsizetype{0});
    positions = movedList(positions, std::set<qsizetype>(offsets.cbegin(), offsets.cend()), toOffset);
    QList<MediaItem> queue;
    for (const qsizetype position : positions)
        queue.append(m_queue[position]);
    setQueue(queue, positions.indexOf(*m_currentIndex));
}

// Goes by id, so it takes out repeated entries too and, unlike removeFromQueue, the current one,
// which stops playback.
void AudioPlayerEngine::removeItems(const QList<QUuid>& ids)
{
    const ItemIDSet removed(ids.cbegin(), ids.cend());
    const auto isRemoved = [&removed](const MediaItem& item) { return removed.contains(item.id); };
    if (std::none_of(m_queue.cbegin(), m_queue.cend(), isRemoved))
        return;
    const auto item = currentItem();
    const bool stopped = item && isRemoved(*item);
    if (stopped)
        stop();
    QList<MediaItem> queue;
    std::optional<qsizetype> current;
    for (qsizetype position = 0; position < m_queue.size(); ++position) {
        if (isRemoved(m_queue[position]))
            continue;
        // The size before the append is the entry's new index: with 2 current and entry 0 removed,
        // it is 1. An unset current index equals no position.
        if (position == m_currentIndex)
            current = queue.size();
        queue.append(m_queue[position]);
    }
    setQueue(queue, stopped ? std::nullopt : current);
    if (!stopped)
        return;
    // stop() leaves the position, duration and tags of the old track in place, so they are cleared
    // here, before the now-playing state is updated from them.
    setIsPlaying(false);
    setPosition(0);
    setDuration(0);
    clearTags();
    updateNowPlaying();
}

void AudioPlayerEngine::pause()
{
    // A start still on its way plays nothing once paused.
    ++m_startToken;
    // The load may have started the node already while it waits for the output. Pausing the node
    // keeps it silent when the output comes up, and fileReady then finds autoplay off.
    if (m_load) {
        m_load->autoplay = false;
        graph().playerNode().pause();
    }
    if (!m_isPlaying)
        return;
    // The last tick may be 100 ms old, so the position is read once more.
    setPosition(currentPosition());
    if (m_vlc)
        m_vlc->pause();
    graph().playerNode().pause();
    setIsPlaying(false);
    stopTimer();
    resetMeters();
    updateNowPlaying();
}

// Tries in turn a pending load, the wrapper's player, an open file, and last a fresh load of the
// current entry. fileReady clears the pending load before it calls this, or the call would end at
// the first case.
void AudioPlayerEngine::play()
{
    if (m_load) {
        m_load->autoplay = true;
        return;
    }
    if (m_vlc) {
        // After the end of its media the wrapper's player resumes nothing: it plays the media anew.
        if (m_vlc->didReachEnd())
            (void)m_vlc->play();
        else
            m_vlc->resume();
        setIsPlaying(true);
        startTimer();
        updateNowPlaying();
        return;
    }
    if (m_file) {
        const auto playFile = [](AudioPlayerEngine& self) {
            self.graph().playerNode().play();
            self.setIsPlaying(true);
            self.startTimer();
            self.updateNowPlaying();
        };
        if (m_outputRunning) {
            playFile(*this);
            return;
        }
        // pause() and clearTrack() raise the token as well. If this start takes 5 and a pause
        // makes it 6, the callback with 5 does nothing.
        const auto token = ++m_startToken;
        startOutput([token, playFile](AudioPlayerEngine& self, bool started) {
            if (token != self.m_startToken || !self.m_file)
                return;
            if (started)
                playFile(self);
            else if (const auto item = self.currentItem())
                self.setErrorMessage(outputFailureMessage(*item));
        });
        return;
    }
    if (currentItem())
        load();
}

// With shuffle on, each call draws anew, so a caller must keep the result rather than ask twice.
// Repeat one plays no part here. With entry 2 of 0 to 2 current, repeat all gives 0 and the other
// modes give none.
std::optional<qsizetype> AudioPlayerEngine::nextIndex() const
{
    if (!m_currentIndex || m_queue.isEmpty())
        return std::nullopt;
    qsizetype index = *m_currentIndex;
    if (m_shuffle && m_queue.size() > 1) {
        while (index == *m_currentIndex)
            index = randomIndex(m_queue.size());
    } else if (++index >= m_queue.size()) {
        if (m_repeatMode != RepeatMode::all)
            return std::nullopt;
        index = 0;
    }
    return index;
}

// Without a next entry the current track is left as it is.
void AudioPlayerEngine::next()
{
    const auto index = nextIndex();
    if (!index)
        return;
    setCurrentIndex(*index);
    load();
}

// Shuffle is not consulted: going back follows queue order. Past 3 seconds the track restarts; at
// 3 or less the entry before it loads. From the first of four entries, repeat all goes to index 3,
// the other modes restart.
AudioPlayerEngine::PreviousStep AudioPlayerEngine::previousStep() const
{
    using Kind = PreviousStep::Kind;
    if (!m_currentIndex || m_queue.isEmpty())
        return {};
    if (m_position > 3)
        return {Kind::restart};
    if (*m_currentIndex > 0)
        return {Kind::load, *m_currentIndex - 1};
    if (m_repeatMode == RepeatMode::all)
        return {Kind::load, m_queue.size() - 1};
    return {Kind::restart};
}

void AudioPlayerEngine::previous()
{
    const PreviousStep step = previousStep();
    switch (step.kind) {
    case PreviousStep::Kind::none:
        return;
    case PreviousStep::Kind::restart:
        seek(0);
        return;
    case PreviousStep::Kind::load:
        setCurrentIndex(step.index);
        load();
        return;
    }
}

} // namespace zivo
