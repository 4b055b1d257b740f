#include "platform/audio-graph/MainMixer.h"

#include "platform/audio-graph/SpscRing.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace zivo::audio {

namespace {

constexpr std::size_t tapBufferedBlocks = 8;
constexpr int largestRender = 4096;

} // namespace

class MainMixer::Tap {
public:
    Tap(int frames, AudioFormat format, TapBlock block)
        : frames_(frames)
        , format_(format)
        , block_(std::move(block))
        , ring_(static_cast<std::size_t>(std::max(frames, largestRender) * format.channels) * tapBufferedBlocks)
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
    bool push(const float* interleaved, int frames) noexcept
    {
        const auto samples = static_cast<std::size_t>(frames * format_.channels);
        if (ring_.writeAvailable() < samples)
            return false;
        ring_.write(interleaved, samples);
        signal();
        return true;
    }

private:
    void signal() noexcept
    {
        written_.fetch_add(1, std::memory_order_release);
        written_.notify_one();
    }

    void run(std::stop_token stop)
    {
        std::vector<float> block(static_cast<std::size_t>(frames_ * format_.channels));
        for (;;) {
            const auto seen = written_.load(std::memory_order_acquire);
            while (!stop.stop_requested() && ring_.readAvailable() >= block.size()) {
                ring_.read(block.data(), block.size());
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
    std::atomic<std::uint32_t> written_{0};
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

void MainMixer::process(float* interleaved, int frames) noexcept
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
    if (tap && !tap->push(interleaved, frames))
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
