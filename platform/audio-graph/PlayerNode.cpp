#include "platform/audio-graph/PlayerNode.h"

#include "platform/audio-graph/SpscRing.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zivo::audio {

namespace {

constexpr std::int64_t decodeChunkFrames = 4096;
constexpr std::size_t ringFrames = 65536;  // about 1.5 s at 44.1 kHz

} // namespace

struct PlayerNode::Segment {
    Segment(std::uint64_t id, std::shared_ptr<AudioFile> file, std::int64_t startFrame, std::int64_t frameCount,
            SegmentCompletion completion)
        : id(id)
        , file(std::move(file))
        , startFrame(std::max<std::int64_t>(startFrame, 0))
        , frameCount(std::max<std::int64_t>(frameCount, 0))
        , channels(this->file ? std::max(this->file->processingFormat().channels, 0) : 0)
        , completion(std::move(completion))
        , ring(ringFrames * static_cast<std::size_t>(std::max(channels, 1)))
    {
        if (channels == 0 || this->frameCount == 0)
            inputEnded.store(true);
    }

    const std::uint64_t id;
    const std::shared_ptr<AudioFile> file;
    const std::int64_t startFrame;
    const std::int64_t frameCount;
    const int channels;
    SegmentCompletion completion;  // taken by whoever sets `completed`
    SpscRing ring;

    bool positioned = false;        // feeder only
    std::int64_t framesDecoded = 0; // feeder only

    std::atomic<bool> inputEnded{false};   // no more frames will enter the ring
    std::atomic<bool> cancelled{false};
    std::atomic<bool> playedOut{false};
    std::atomic<bool> completed{false};
    std::atomic<bool> completesWhenConsumed{false};
};

PlayerNode::PlayerNode(base::WorkQueue& callbacks)
    : callbacks_(callbacks), feeder_([this](std::stop_token stop) { feed(stop); })
{
}

PlayerNode::~PlayerNode()
{
    Unpublished dropped;
    {
        std::lock_guard lock(mutex_);
        dropped = unpublishBothLocked();
    }
    drop(dropped);
    feeder_.request_stop();
    wakeFeeder();
    feeder_.join();
}

void PlayerNode::scheduleSegment(std::shared_ptr<AudioFile> file, std::int64_t startFrame,
                                 std::int64_t frameCount, SegmentCompletion completion)
{
    Unpublished dropped;
    {
        std::lock_guard lock(mutex_);
        dropped = unpublishBothLocked();
        segment_ = std::make_shared<Segment>(++lastSegmentId_, std::move(file), startFrame, frameCount,
                                             std::move(completion));
        renderSegment_.store(segment_.get());
    }
    drop(dropped);
    wakeFeeder();
}

void PlayerNode::scheduleNextSegment(std::shared_ptr<AudioFile> file, std::int64_t startFrame,
                                     std::int64_t frameCount, SegmentCompletion completion)
{
    TakenNext taken;
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        if (segment_) {
            queued = true;
            taken = takeNextLocked();
            next_ = std::make_shared<Segment>(++lastSegmentId_, std::move(file), startFrame, frameCount,
                                              std::move(completion));
            queuedId_ = next_->id;
            renderNext_.store(next_.get());
        }
    }
    if (queued) {
        finish(taken);
        wakeFeeder();
        return;
    }
    scheduleSegment(std::move(file), startFrame, frameCount, std::move(completion));
}

bool PlayerNode::cancelNextSegment()
{
    TakenNext taken;
    bool began = false;
    {
        std::lock_guard lock(mutex_);
        taken = takeNextLocked();
        began = segment_ && segment_->id == queuedId_;
    }
    finish(taken);
    return !began;
}

void PlayerNode::completeWhenConsumed()
{
    std::lock_guard lock(mutex_);
    if (segment_)
        segment_->completesWhenConsumed.store(true);
}

void PlayerNode::play()
{
    state_.store(State::playing);
}

void PlayerNode::pause()
{
    State playing = State::playing;
    state_.compare_exchange_strong(playing, State::paused);
}

void PlayerNode::stop()
{
    state_.store(State::stopped);
    Unpublished dropped;
    {
        std::lock_guard lock(mutex_);
        dropped = unpublishBothLocked();
    }
    epoch_.waitForVisitsToEnd();
    sampleTime_.store(0);
    segmentStartTime_.store(0);
    resetRequests_.fetch_add(1);
    drop(dropped);
}

bool PlayerNode::isPlaying() const
{
    return state_.load() == State::playing;
}

std::optional<std::int64_t> PlayerNode::sampleTime() const
{
    if (state_.load() == State::stopped)
        return std::nullopt;
    return sampleTime_.load();
}

std::int64_t PlayerNode::segmentStartTime() const
{
    return segmentStartTime_.load();
}

std::int64_t PlayerNode::underrunCount() const
{
    return underruns_.load();
}

void PlayerNode::setChannels(int channels)
{
    channels_.store(channels);
}

void PlayerNode::setWaitsForInput(bool waits)
{
    waitsForInput_.store(waits);
}

void PlayerNode::setOutputLatency(std::chrono::nanoseconds latency)
{
    outputLatency_.store(latency.count());
}

int PlayerNode::pull(float* destination, int frames) noexcept
{
    const auto wanted = static_cast<std::size_t>(std::max(frames, 0));
    std::size_t got = 0;
    std::uint64_t segmentId = 0;
    while (got < wanted) {
        std::uint32_t seen = 0;
        {
            RenderEpoch::Visit visit(epoch_);
            Segment* segment = renderSegment_.load();
            // Frames of a segment scheduled during an offline wait belong to the next pull.
            if (!segment || !playable(*segment) || (segmentId != 0 && segment->id != segmentId))
                break;
            segmentId = segment->id;
            seen = inputProgress_.load(std::memory_order_acquire);
            const bool ended = segment->inputEnded.load(std::memory_order_acquire);
            const auto channels = static_cast<std::size_t>(segment->channels);
            const auto count = std::min(segment->ring.readAvailable() / channels, wanted - got);
            segment->ring.read(destination + got * channels, count * channels);
            got += count;
            if (got == wanted)
                break;
            // With its input ended and short of frames, the segment has given all it had.
            if (ended) {
                const std::int64_t time = sampleTime_.load(std::memory_order_relaxed) + static_cast<std::int64_t>(got);
                if (const Segment* next = followingSegment(*segment, time)) {
                    segmentId = next->id;
                    continue;
                }
                break;
            }
            if (segment->cancelled.load())
                break;
            if (!waitsForInput_.load(std::memory_order_relaxed)) {
                // The decoder may have reached the end just now: that is no under-run.
                if (!segment->inputEnded.load(std::memory_order_acquire))
                    underruns_.fetch_add(1, std::memory_order_relaxed);
                break;
            }
        }
        // Offline, the wait for input happens outside the visit: the feeder may be waiting for visits to
        // end before it decodes again.
        wakeFeeder();
        inputProgress_.wait(seen, std::memory_order_acquire);
    }
    if (got > 0) {
        sampleTime_.fetch_add(static_cast<std::int64_t>(got), std::memory_order_relaxed);
        wakeFeeder();
    }
    return static_cast<int>(got);
}

std::uint64_t PlayerNode::exhaustedSegment() const noexcept
{
    RenderEpoch::Visit visit(epoch_);
    const Segment* segment = renderSegment_.load();
    if (!segment || segment->playedOut.load(std::memory_order_relaxed))
        return 0;
    const bool exhausted =
        segment->inputEnded.load(std::memory_order_acquire) && segment->ring.readAvailable() == 0;
    return exhausted || !playable(*segment) ? segment->id : 0;
}

void PlayerNode::segmentPlayedOut(std::uint64_t id) noexcept
{
    RenderEpoch::Visit visit(epoch_);
    Segment* segment = renderSegment_.load();
    if (!segment || segment->id != id)
        return;
    segment->playedOut.store(true, std::memory_order_release);
    wakeFeeder();
}

// Render thread, in a visit: moves on from the exhausted `segment` to the queued one when it plays in the
// same chain; nullptr when there is none or a control call took it away.
PlayerNode::Segment* PlayerNode::followingSegment(Segment& segment, std::int64_t sampleTime) noexcept
{
    Segment* next = renderNext_.load();
    if (!next || next == &segment || !playable(*next))
        return nullptr;
    Segment* current = &segment;
    if (!renderSegment_.compare_exchange_strong(current, next))
        return nullptr;
    segmentStartTime_.store(sampleTime, std::memory_order_relaxed);
    segment.playedOut.store(true, std::memory_order_release);
    wakeFeeder();
    return next;
}

// Frames of another channel count than the chain's would overrun its buffers.
bool PlayerNode::playable(const Segment& segment) const noexcept
{
    return segment.channels > 0 && segment.channels == channels_.load(std::memory_order_relaxed);
}

bool PlayerNode::takeDownstreamReset() noexcept
{
    const auto requests = resetRequests_.load(std::memory_order_acquire);
    if (requests == resetsTaken_)
        return false;
    resetsTaken_ = requests;
    return true;
}

void PlayerNode::feed(std::stop_token stop)
{
    std::vector<float> buffer;
    for (;;) {
        const auto wake = feederWake_.load(std::memory_order_acquire);
        std::shared_ptr<Segment> segment;
        std::shared_ptr<Segment> next;
        TakenNext taken;
        {
            std::lock_guard lock(mutex_);
            if (stop.stop_requested())
                return;
            // The render thread moved on to the queued segment: the start time it set is seen with playedOut.
            if (segment_ && segment_->playedOut.load(std::memory_order_acquire) && next_
                && renderSegment_.load() == next_.get())
                taken = takeNextLocked();
            segment = segment_;
            next = next_;
        }
        bool worked = false;
        if (taken.passed) {
            finish(taken);
            worked = true;
        } else if (segment && segment->playedOut.load(std::memory_order_acquire)) {
            // The next segment, if any, is in place before the completion tells of the change.
            {
                std::lock_guard lock(mutex_);
                if (segment_ == segment) {
                    unpublishLocked();
                    // Queued too late to follow without a gap, it plays now.
                    if (next_) {
                        renderNext_.store(nullptr);
                        segmentStartTime_.store(sampleTime_.load());
                        segment_ = std::move(next_);
                        renderSegment_.store(segment_.get());
                    }
                }
            }
            complete(*segment, CompletionKind::playedBack);
            epoch_.waitForVisitsToEnd();
            worked = true;
        } else if (segment && !segment->inputEnded.load(std::memory_order_relaxed)) {
            worked = decode(*segment, buffer);
        } else if (segment && next && !next->inputEnded.load(std::memory_order_relaxed)) {
            worked = decode(*next, buffer);
        }
        if (!worked)
            feederWake_.wait(wake, std::memory_order_acquire);
    }
}

// Decodes one chunk when the ring has room for it; false when there was nothing to do.
bool PlayerNode::decode(Segment& segment, std::vector<float>& buffer)
{
    const auto endInput = [this, &segment] {
        segment.inputEnded.store(true, std::memory_order_release);
        signalInputProgress();
        return true;
    };
    if (!segment.positioned) {
        segment.positioned = true;
        if (!segment.file->seek(segment.startFrame))
            return endInput();
    }
    const std::int64_t remaining = segment.frameCount - segment.framesDecoded;
    const auto room = static_cast<std::int64_t>(segment.ring.writeAvailable())
        / static_cast<std::int64_t>(segment.channels);
    const std::int64_t chunk = std::min(decodeChunkFrames, remaining);
    if (room < chunk)
        return false;
    buffer.resize(static_cast<std::size_t>(chunk * segment.channels));
    const std::int64_t read = segment.file->read(buffer.data(), chunk);
    // The end of the file, a short file or a read error all end the segment where its audio ends.
    if (read <= 0)
        return endInput();
    const std::int64_t frames = std::min(read, chunk);
    segment.ring.write(buffer.data(), static_cast<std::size_t>(frames * segment.channels));
    segment.framesDecoded += frames;
    if (segment.framesDecoded >= segment.frameCount)
        return endInput();
    signalInputProgress();
    return true;
}

void PlayerNode::complete(Segment& segment, CompletionKind kind)
{
    if (segment.completed.exchange(true) || !segment.completion)
        return;
    // Played back means heard: the last frame is still on its way through the output.
    const auto notBefore = kind == CompletionKind::playedBack && !segment.completesWhenConsumed.load()
        ? std::chrono::steady_clock::now() + std::chrono::nanoseconds(outputLatency_.load())
        : std::chrono::steady_clock::time_point{};
    callbacks_.async([completion = std::move(segment.completion), kind] { completion(kind); }, notBefore);
}

// Takes the segment away from the feeder and the render thread; the caller then waits out render visits
// before it may let the segment go.
std::shared_ptr<PlayerNode::Segment> PlayerNode::unpublishLocked()
{
    std::shared_ptr<Segment> segment = std::move(segment_);
    renderSegment_.store(nullptr);
    if (segment) {
        segment->cancelled.store(true);
        signalInputProgress();
    }
    return segment;
}

std::shared_ptr<PlayerNode::Segment> PlayerNode::unpublishNextLocked()
{
    std::shared_ptr<Segment> segment = std::move(next_);
    renderNext_.store(nullptr);
    if (segment)
        segment->cancelled.store(true);
    return segment;
}

PlayerNode::Unpublished PlayerNode::unpublishBothLocked()
{
    return {unpublishLocked(), unpublishNextLocked()};
}

// Outside the lock: completes what was unpublished as dropped once no render visit holds it.
void PlayerNode::drop(const Unpublished& segments)
{
    epoch_.waitForVisitsToEnd();
    for (const auto& segment : segments)
        if (segment)
            complete(*segment, CompletionKind::dropped);
}

// Takes the queued segment away from the render thread. When it had already moved on to it, the segment
// becomes the scheduled one and the one it followed is passed; otherwise it is dropped.
PlayerNode::TakenNext PlayerNode::takeNextLocked()
{
    if (!next_)
        return {};
    renderNext_.store(nullptr);
    epoch_.waitForVisitsToEnd();
    if (renderSegment_.load() == next_.get())
        return {.passed = std::exchange(segment_, std::move(next_)), .dropped = nullptr};
    return {.passed = nullptr, .dropped = unpublishNextLocked()};
}

// After takeNextLocked, outside the lock.
void PlayerNode::finish(const TakenNext& taken)
{
    epoch_.waitForVisitsToEnd();
    if (taken.passed)
        complete(*taken.passed, CompletionKind::playedBack);
    if (taken.dropped)
        complete(*taken.dropped, CompletionKind::dropped);
}

void PlayerNode::signalInputProgress() noexcept
{
    inputProgress_.fetch_add(1, std::memory_order_release);
    inputProgress_.notify_all();
}

void PlayerNode::wakeFeeder() noexcept
{
    feederWake_.fetch_add(1, std::memory_order_release);
    feederWake_.notify_one();
}

} // namespace zivo::audio
