// The audio player's output in tests: the graph's null output, pulled by a thread of its own at a chosen
// multiple of real time, which can refuse to start or report a changed device as the sound device does.
#pragma once

#include "platform/audio-graph/NullOutput.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace zivo::test {

class TestOutput final : public audio::AudioOutput {
public:
    static constexpr int blockFrames = 512;

    // `speed` times real time; the graph waits for its decoder, so nothing is lost at any speed.
    explicit TestOutput(double speed = 20) : speed_(speed), pump_([this](std::stop_token stop) { pump(stop); }) {}

    ~TestOutput() override
    {
        pump_.request_stop();
        pump_.join();
    }

    std::expected<void, std::string> start(audio::AudioFormat format, audio::RenderSource source) override
    {
        starts_.fetch_add(1);
        if (refusesToStart_.load())
            return std::unexpected(std::string("the test's device refuses to start"));
        return null_.start(format, source);
    }
    void stop() override { null_.stop(); }
    bool isRunning() const override { return null_.isRunning(); }
    bool isOffline() const override { return true; }
    std::chrono::nanoseconds latency() const override { return {}; }
    void setConfigurationChangeHandler(std::function<void()> handler) override
    {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    void setSpeed(double speed) { speed_.store(speed); }
    void refuseToStart(bool refuses) { refusesToStart_.store(refuses); }
    int starts() const { return starts_.load(); }
    std::int64_t framesPulled() const { return null_.framesPulled(); }
    // Frames pulled that carried sound.
    std::int64_t audibleFramesPulled() const { return audibleFrames_.load(); }

    // As a lost device: the output stops, then the handler runs on a thread of the output's own.
    void loseDevice()
    {
        null_.stop();
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
        }
        std::thread([handler] {
            if (handler)
                handler();
        }).join();
    }

private:
    void pump(std::stop_token stop)
    {
        auto next = std::chrono::steady_clock::now();
        while (!stop.stop_requested()) {
            const auto block = null_.pull(blockFrames);
            if (block.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                next = std::chrono::steady_clock::now();
                continue;
            }
            const auto channels = static_cast<std::ptrdiff_t>(block.size() / blockFrames);
            for (std::ptrdiff_t frame = 0; frame < blockFrames; ++frame) {
                if (std::any_of(block.begin() + frame * channels, block.begin() + (frame + 1) * channels,
                                [](float s) { return s != 0; }))
                    audibleFrames_.fetch_add(1);
            }
            const double rate = null_.format().sampleRate;
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(blockFrames / rate / speed_.load()));
            std::this_thread::sleep_until(next);
        }
    }

    audio::NullOutput null_{audio::NullOutput::Pacing::offline};
    std::atomic<double> speed_;
    std::atomic<bool> refusesToStart_{false};
    std::atomic<int> starts_{0};
    std::atomic<std::int64_t> audibleFrames_{0};
    std::mutex mutex_;
    std::function<void()> handler_;
    std::jthread pump_;
};

} // namespace zivo::test
