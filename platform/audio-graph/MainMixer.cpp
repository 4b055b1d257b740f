#include "platform/audio-graph/MainMixer.h"

#include "platform/audio-graph/SpscRing.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zivo::audio {

namespace {

constexpr std::size_t tapBufferedBlocks = 8;
constexpr int largestRender = 4096;
// The tap holds what the output has not played yet, besides its blocks: room for an output latency up to
// this (a sound server's buffer is well under it), at rates up to the highest a device plays.
constexpr double longestHeldLatencySeconds = 0.5;
constexpr double highestDeviceRate = 768000;
// The renders whose frames the tap holds, each of them a mark.
constexpr std::size_t heldRenders = 1024;

} // namespace

class MainMixer::Tap {
    using Clock = std::chrono::steady_clock;

public:
    Tap(int frames, AudioFormat format, TapBlock block)
        : frames_(frames)
        , format_(format)
        , block_(std::move(block))
        , ring_((static_cast<std::size_t>(std::max(frames, largestRender)) * tapBufferedBlocks
                 + static_cast<std::size_t>(std::min(format.sampleRate, highestDeviceRate) * longestHeldLatencySeconds))
                * static_cast<std::size_t>(format.channels))
        , marks_(heldRenders)
        , thread_([this](std::stop_token stop) { run(stop); })
    {
    }

    ~Tap()
    {
        thread_.request_stop();
        signal();
        thread_.join();
    }

    // Render thread.
    bool push(const float* interleaved, int frames, Clock::time_point heardAt) noexcept
    {
        const auto samples = static_cast<std::size_t>(frames * format_.channels);
        if (ring_.writeAvailable() < samples || marks_.writeAvailable() == 0)
            return false;
        // The mark goes first: the tap thread finds it for every frame it reads.
        const Mark mark{heardAt.time_since_epoch().count(), frames};
        marks_.write(&mark, 1);
        ring_.write(interleaved, samples);
        signal();
        return true;
    }

private:
    // When the first frame of a render is heard, and how many frames it rendered.
    struct Mark {
        Clock::rep heardAt = 0;
        int frames = 0;
    };

    void signal() noexcept
    {
        written_.fetch_add(1, std::memory_order_release);
        written_.notify_one();
    }

    // Moves on to the next mark once every frame of the current one is taken.
    void nextMarkIfTaken() noexcept
    {
        if (markTaken_ == mark_.frames) {
            marks_.read(&mark_, 1);
            markTaken_ = 0;
        }
    }

    // When the next frame to read is heard.
    Clock::time_point nextFrameHeardAt() noexcept
    {
        nextMarkIfTaken();
        return Clock::time_point(Clock::duration(mark_.heardAt))
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(markTaken_ / format_.sampleRate));
    }

    void take(int frames) noexcept
    {
        while (frames > 0) {
            nextMarkIfTaken();
            const int taken = std::min(frames, mark_.frames - markTaken_);
            markTaken_ += taken;
            frames -= taken;
        }
    }

    // Sleeps until `time`; false once the tap stops.
    bool sleepUntil(std::stop_token stop, Clock::time_point time)
    {
        std::unique_lock lock(sleepMutex_);
        sleep_.wait_until(lock, stop, time, [] { return false; });
        return !stop.stop_requested();
    }

    void run(std::stop_token stop)
    {
        std::vector<float> block(static_cast<std::size_t>(frames_ * format_.channels));
        for (;;) {
            const auto seen = written_.load(std::memory_order_acquire);
            while (!stop.stop_requested() && ring_.readAvailable() >= block.size()) {
                if (!sleepUntil(stop, nextFrameHeardAt()))
                    return;
                ring_.read(block.data(), block.size());
                take(frames_);
                block_(block.data(), frames_, format_);
            }
            if (stop.stop_requested())
                return;
            written_.wait(seen, std::memory_order_acquire);
        }
    }

    const int frames_;
    const AudioFormat format_;
    const TapBlock block_;
    SpscRing ring_;
    SpscRingOf<Mark> marks_;
    Mark mark_;           // tap thread only, as is the count of its frames taken
    int markTaken_ = 0;
    std::atomic<std::uint32_t> written_{0};
    std::mutex sleepMutex_;
    std::condition_variable_any sleep_;
    std::jthread thread_;
};

MainMixer::MainMixer() = default;

MainMixer::~MainMixer()
{
    removeTap();
}

void MainMixer::setOutputVolume(float volume)
{
    if (std::isfinite(volume))
        volume_.store(std::max(volume, 0.0f));
}

float MainMixer::outputVolume() const
{
    return volume_.load();
}

void MainMixer::installTap(int bufferFrames, TapBlock block)
{
    std::lock_guard lock(mutex_);
    tapFrames_ = std::max(bufferFrames, 1);
    tapBlock_ = std::move(block);
    replaceTapLocked();
}

void MainMixer::removeTap()
{
    std::lock_guard lock(mutex_);
    tapBlock_ = nullptr;
    replaceTapLocked();
}

std::int64_t MainMixer::droppedTapFrames() const
{
    return droppedTapFrames_.load();
}

void MainMixer::setFormat(AudioFormat format)
{
    std::lock_guard lock(mutex_);
    format_ = format;
    renderChannels_.store(std::max(format.channels, 0));
    replaceTapLocked();
}

void MainMixer::process(float* interleaved, int frames, std::chrono::steady_clock::time_point heardAt) noexcept
{
    const float volume = volume_.load(std::memory_order_relaxed);
    RenderEpoch::Visit visit(epoch_);
    Tap* tap = renderTap_.load();
    if (frames <= 0)
        return;
    if (volume != 1.0f) {
        const auto samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(renderChannels_.load(std::memory_order_relaxed));
        std::transform(interleaved, interleaved + samples, interleaved, [volume](float s) { return s * volume; });
    }
    if (tap && !tap->push(interleaved, frames, heardAt))
        droppedTapFrames_.fetch_add(frames, std::memory_order_relaxed);
}

void MainMixer::replaceTapLocked()
{
    renderTap_.store(nullptr);
    epoch_.waitForVisitsToEnd();
    tap_.reset();
    if (tapBlock_ && format_.channels > 0) {
        tap_ = std::make_unique<Tap>(tapFrames_, format_, tapBlock_);
        renderTap_.store(tap_.get());
    }
}

} // namespace zivo::audio
