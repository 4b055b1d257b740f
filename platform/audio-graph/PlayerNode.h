// Plays one scheduled segment of an audio file, and the segment queued to follow it without a gap. A feeder
// thread decodes ahead into a lock-free ring; the render thread only copies out of it. Every segment's
// completion runs exactly once, on a callback thread.
#pragma once

#include "platform/audio-graph/AudioFile.h"
#include "platform/audio-graph/CompletionKind.h"
#include "platform/audio-graph/RenderEpoch.h"
#include "platform/base/WorkQueue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zivo::audio {

class PlayerNode {
public:
    // Completions are posted to `callbacks`, which must outlive the node.
    explicit PlayerNode(base::WorkQueue& callbacks);
    // Drops the scheduled segment; its completion runs as dropped on the callback thread.
    ~PlayerNode();
    PlayerNode(const PlayerNode&) = delete;
    PlayerNode& operator=(const PlayerNode&) = delete;

    // Control side: any thread but the render thread; none of these waits for file I/O.

    // Schedules `frameCount` frames of `file` from `startFrame`; decoding starts at once and the node plays
    // them when it plays. A segment still scheduled, and one queued after it, is dropped. From now on only
    // the feeder reads from `file` (its format and length stay readable). The end of the file, a read error
    // or a failed seek ends the segment early.
    void scheduleSegment(std::shared_ptr<AudioFile> file, std::int64_t startFrame, std::int64_t frameCount,
                         SegmentCompletion completion);
    // Queues a segment to play on from the scheduled one's last frame in the same render, decoded once that
    // one's frames are all decoded (so both may read one file). A segment of another channel count than
    // the scheduled one is left for after its completion. Replaces a queued segment not yet begun; without a
    // scheduled segment it is scheduled.
    void scheduleNextSegment(std::shared_ptr<AudioFile> file, std::int64_t startFrame, std::int64_t frameCount,
                             SegmentCompletion completion);
    // Drops the queued segment unless it has begun; false when it had (it is then the scheduled one).
    bool cancelNextSegment();
    // The scheduled segment's played-back completion comes once its last frame has left the node, without
    // waiting out the output's latency: for what follows it in another format, whose output takes about that
    // long to open and fill while the old one plays out what it holds.
    void completeWhenConsumed();
    void play();
    // Keeps the segment and the sample time.
    void pause();
    // Drops the segment and ends the sample time; the next play starts it again at 0.
    void stop();
    bool isPlaying() const;
    // Frames played since the node last started after a stop, on through queued segments; none while
    // stopped.
    std::optional<std::int64_t> sampleTime() const;
    // The sample time at which the segment playing now began.
    std::int64_t segmentStartTime() const;
    // Renders that found the decoder behind.
    std::int64_t underrunCount() const;

    // Engine side.

    // Not while rendering: the channel count the node is connected in. A segment with another count plays
    // nothing and completes at once.
    void setChannels(int channels);
    // Not while rendering: offline, the render thread waits for the decoder instead of under-running.
    void setWaitsForInput(bool waits);
    // Any time: how long after the render a frame is heard at the output; a played-back completion waits
    // that long.
    void setOutputLatency(std::chrono::nanoseconds latency);
    // Render thread: copies up to `frames` frames of the segment to `destination`; returns how many.
    int pull(float* destination, int frames) noexcept;
    // Render thread: the id of the segment whose every frame has been pulled, 0 when there is none.
    std::uint64_t exhaustedSegment() const noexcept;
    // Render thread: the output has played the last frame of segment `id` (from exhaustedSegment()).
    void segmentPlayedOut(std::uint64_t id) noexcept;
    // Render thread: true once after each stop; the units after the node then drop what they hold.
    bool takeDownstreamReset() noexcept;

private:
    struct Segment;
    enum class State { stopped, playing, paused };

    void feed(std::stop_token stop);
    bool decode(Segment& segment, std::vector<float>& buffer);
    bool playable(const Segment& segment) const noexcept;
    void complete(Segment& segment, CompletionKind kind);
    std::shared_ptr<Segment> unpublishLocked();
    std::shared_ptr<Segment> unpublishNextLocked();
    // The scheduled segment and the one queued after it.
    using Unpublished = std::array<std::shared_ptr<Segment>, 2>;
    Unpublished unpublishBothLocked();
    void drop(const Unpublished& segments);
    struct TakenNext {
        std::shared_ptr<Segment> passed;   // the render thread had moved on from it to the queued segment
        std::shared_ptr<Segment> dropped;  // the queued segment, not begun
    };
    TakenNext takeNextLocked();
    void finish(const TakenNext& taken);
    Segment* followingSegment(Segment& segment, std::int64_t sampleTime) noexcept;
    void wakeFeeder() noexcept;
    void signalInputProgress() noexcept;

    base::WorkQueue& callbacks_;
    mutable RenderEpoch epoch_;

    std::mutex mutex_;  // the control side and the feeder; never the render thread
    std::shared_ptr<Segment> segment_;
    std::shared_ptr<Segment> next_;
    std::uint64_t lastSegmentId_ = 0;
    std::uint64_t queuedId_ = 0;  // the last segment queued to follow

    std::atomic<Segment*> renderSegment_{nullptr};
    // The render thread moves renderSegment_ on to it; the feeder then makes it segment_.
    std::atomic<Segment*> renderNext_{nullptr};
    std::atomic<State> state_{State::stopped};
    std::atomic<int> channels_{0};
    std::atomic<bool> waitsForInput_{false};
    std::atomic<std::chrono::nanoseconds::rep> outputLatency_{0};
    std::atomic<std::int64_t> sampleTime_{0};
    std::atomic<std::int64_t> segmentStartTime_{0};
    std::atomic<std::int64_t> underruns_{0};
    std::atomic<std::uint32_t> resetRequests_{0};
    std::uint32_t resetsTaken_ = 0;  // render thread only
    std::atomic<std::uint32_t> feederWake_{0};
    std::atomic<std::uint32_t> inputProgress_{0};  // bumped with every change an offline render waits for

    std::jthread feeder_;
};

} // namespace zivo::audio
