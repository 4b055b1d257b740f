// Costs of the graph's units on their own, stereo 44.1 kHz in blocks of 512 frames: the equaliser with
// three active bands, the time-pitch unit at rate 1 (bypass) and 1.5, decoding each file format on the
// feeder, and seeking far into a long file of each compressed format. "realtime" is seconds of audio handled
// per second: how many times faster than playback.
#include "platform/audio-graph/AudioFile.h"
#include "platform/audio-graph/EQUnit.h"
#include "platform/audio-graph/TimePitchUnit.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zivo::audio;

constexpr double unitSampleRate = 44100;
constexpr int channels = 2;
constexpr int block = 512;

std::vector<float> tone(int frames)
{
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        out[static_cast<std::size_t>(i * channels)] = out[static_cast<std::size_t>(i * channels + 1)] =
            static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 440 * i / unitSampleRate));
    return out;
}

void reportRealtime(benchmark::State& state, std::int64_t framesPerIteration, double rate = unitSampleRate)
{
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * double(framesPerIteration) / rate, benchmark::Counter::kIsRate);
}

void BM_EQThreeBands(benchmark::State& state)
{
    EQUnit eq;
    eq.setBand(0, {EQFilterType::lowShelf, 110, 0.5f, 4, false});
    eq.setBand(1, {EQFilterType::parametric, 1000, 1.2f, -3, false});
    eq.setBand(2, {EQFilterType::highShelf, 8000, 0.5f, 6, false});
    eq.prepare({unitSampleRate, channels}, block);
    std::vector<float> samples = tone(block);
    for (auto _ : state) {
        eq.process(samples.data(), block);
        benchmark::DoNotOptimize(samples.data());
    }
    reportRealtime(state, block);
}
BENCHMARK(BM_EQThreeBands);

struct Loop {
    std::vector<float> samples = tone(44100);
    std::size_t position = 0;  // frames

    static int pull(void* context, float* destination, int frames) noexcept
    {
        auto& self = *static_cast<Loop*>(context);
        const std::size_t total = self.samples.size() / channels;
        for (int i = 0; i < frames; ++i, self.position = (self.position + 1) % total) {
            destination[i * channels] = self.samples[self.position * channels];
            destination[i * channels + 1] = self.samples[self.position * channels + 1];
        }
        return frames;
    }
};

void BM_TimePitch(benchmark::State& state)
{
    TimePitchUnit unit;
    unit.setRate(static_cast<float>(state.range(0)) / 100);
    unit.prepare({unitSampleRate, channels}, block);
    Loop source;
    std::vector<float> out(block * channels);
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.render(out.data(), block, Loop::pull, &source));
    // Playback time is measured at the output.
    reportRealtime(state, block);
    state.SetLabel("rate " + std::to_string(unit.rate()));
}
BENCHMARK(BM_TimePitch)->Arg(100)->Arg(150)->Arg(50)->Arg(200);

void BM_Decode(benchmark::State& state, const char* name)
{
    const std::string path = std::string(ZIVO_TEST_MEDIA) + "/" + name;
    auto file = AudioFile::open(path);
    if (!file) {
        state.SkipWithError("media missing: run scripts/bench or the make-media fixture");
        return;
    }
    std::vector<float> buffer(4096 * static_cast<std::size_t>(file->processingFormat().channels));
    std::int64_t frames = 0;
    for (auto _ : state) {
        file->seek(0);
        for (std::int64_t n; (n = file->read(buffer.data(), 4096)) > 0;)
            frames += n;
    }
    state.counters["realtime"] =
        benchmark::Counter(double(frames) / file->processingFormat().sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Decode, wav, "tone.wav");
BENCHMARK_CAPTURE(BM_Decode, flac, "tone.flac");
BENCHMARK_CAPTURE(BM_Decode, mp3, "tone.mp3");
BENCHMARK_CAPTURE(BM_Decode, ogg, "tone.ogg");
BENCHMARK_CAPTURE(BM_Decode, opus, "tone.opus");

// Two minutes of a stereo tone in `format` at 48 kHz (Opus takes no 44.1 kHz), written when the benchmark
// starts and removed after it.
class LongFile {
public:
    LongFile(int format, const char* extension)
        : path_(std::filesystem::temp_directory_path() /
                ("zivo-seek-bench-" + std::to_string(getpid()) + extension))
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path_.c_str(), SFM_WRITE, &info);
        if (!file)
            return;
        const std::vector<float> second = tone(info.samplerate);
        for (int i = 0; i < 120; ++i)
            sf_writef_float(file, second.data(), info.samplerate);
        sf_close(file);
    }
    ~LongFile() { std::filesystem::remove(path_); }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A seek near the end and one near the start, each followed by the first block read there: what a move of
// the position slider costs the feeder before sound comes again.
void BM_SeekInALongFile(benchmark::State& state, int format, const char* extension)
{
    const LongFile made(format, extension);
    auto file = AudioFile::open(made.path());
    if (!file) {
        state.SkipWithError("this libsndfile cannot write the format");
        return;
    }
    std::vector<float> buffer(4096 * static_cast<std::size_t>(file->processingFormat().channels));
    const std::int64_t length = file->lengthFrames();
    for (auto _ : state) {
        for (const std::int64_t frame : {length * 9 / 10, length / 10}) {
            if (!file->seek(frame) || file->read(buffer.data(), 4096) <= 0) {
                state.SkipWithError("the seek failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK_CAPTURE(BM_SeekInALongFile, flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ".flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekInALongFile, ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, ".ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekInALongFile, opus, SF_FORMAT_OGG | SF_FORMAT_OPUS, ".opus")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekInALongFile, mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ".mp3")
    ->Unit(benchmark::kMillisecond);

} // namespace
