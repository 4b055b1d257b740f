// An audio engine on an offline null output, and what the graph tests compare its output with.
#pragma once

#include "platform/audio-graph/AudioEngine.h"
#include "platform/audio-graph/AudioFile.h"
#include "platform/audio-graph/NullOutput.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace zivo::audio::test {

// Every frame a file decodes to, read straight from a reader of its own.
inline std::vector<float> decodeWhole(const std::filesystem::path& path)
{
    auto file = AudioFile::open(path);
    if (!file)
        return {};
    const auto channels = static_cast<std::size_t>(file->processingFormat().channels);
    std::vector<float> samples;
    std::vector<float> block(4096 * channels);
    for (std::int64_t got; (got = file->read(block.data(), 4096)) > 0;)
        samples.insert(samples.end(), block.begin(), block.begin() + got * static_cast<std::int64_t>(channels));
    return samples;
}

inline std::shared_ptr<AudioFile> openShared(const std::filesystem::path& path)
{
    return std::shared_ptr<AudioFile>(AudioFile::open(path));
}

// Counts how a segment ended, and how far the output had been pulled when it was played back.
struct Completions {
    std::atomic<int> playedBack{0};
    std::atomic<int> dropped{0};
    std::atomic<std::int64_t> pulledAtPlayback{-1};

    SegmentCompletion callback(const NullOutput& output)
    {
        return [this, &output](CompletionKind kind) {
            if (kind == CompletionKind::playedBack) {
                pulledAtPlayback.store(output.framesPulled());
                playedBack.fetch_add(1);
            } else {
                dropped.fetch_add(1);
            }
        };
    }

    int total() const { return playedBack.load() + dropped.load(); }
};

class OfflineGraph {
public:
    explicit OfflineGraph(NullOutput::Pacing pacing = NullOutput::Pacing::offline)
    {
        auto output = std::make_unique<NullOutput>(pacing);
        output_ = output.get();
        engine_ = std::make_unique<AudioEngine>(std::move(output));
    }

    AudioEngine& engine() { return *engine_; }
    PlayerNode& node() { return engine_->playerNode(); }
    NullOutput& output() { return *output_; }

    void start(AudioFormat format)
    {
        engine_->connect(format);
        ASSERT_TRUE(engine_->start().has_value());
    }

    // Connects in the file's format, starts, schedules the whole file and plays it.
    void play(const std::shared_ptr<AudioFile>& file, Completions& completions)
    {
        start(file->processingFormat());
        node().scheduleSegment(file, 0, file->lengthFrames(), completions.callback(*output_));
        node().play();
    }

    std::vector<float> pull(int frames)
    {
        const auto block = output_->pull(frames);
        return {block.begin(), block.end()};
    }

    // Pulls blocks until the segment has completed (the completion runs on a thread of its own, so a few
    // silent blocks may follow its last frame); returns everything pulled.
    std::vector<float> pullUntilCompleted(const Completions& completions, int block = 512)
    {
        std::vector<float> all;
        const auto deadline = std::chrono::steady_clock::now() + zivo::test::timeBound(std::chrono::seconds(20));
        while (completions.total() == 0 && std::chrono::steady_clock::now() < deadline) {
            const auto got = output_->pull(block);
            all.insert(all.end(), got.begin(), got.end());
        }
        EXPECT_GT(completions.total(), 0) << "the segment never completed";
        return all;
    }

private:
    NullOutput* output_ = nullptr;
    std::unique_ptr<AudioEngine> engine_;
};

// A render source of stereo silence that counts its renders.
struct Pulls {
    std::atomic<int> count = 0;

    RenderSource source() { return {&Pulls::render, this}; }

    static void render(void* context, float* interleaved, int frames) noexcept
    {
        std::fill_n(interleaved, 2 * frames, 0.0f);
        ++static_cast<Pulls*>(context)->count;
    }
};

inline bool silent(const std::vector<float>& samples, std::size_t from = 0)
{
    return std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(std::min(from, samples.size())), samples.end(),
                       [](float s) { return s == 0.0f; });
}

// `heard` begins with exactly `expected` and is silent after it.
inline void expectHeardExactly(const std::vector<float>& heard, const std::vector<float>& expected)
{
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
    EXPECT_TRUE(silent(heard, expected.size()));
}

// The frame after the last one that is not silent.
inline std::int64_t audibleFrames(const std::vector<float>& samples, int channels)
{
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](float s) { return s != 0.0f; });
    const auto audibleSamples = static_cast<std::int64_t>(samples.rend() - last);
    return (audibleSamples + channels - 1) / channels;
}

} // namespace zivo::audio::test
