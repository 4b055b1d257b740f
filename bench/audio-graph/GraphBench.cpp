// The whole graph (player node, time-pitch, three-band equaliser, main mixer) rendering a 30-second stereo
// 44.1 kHz file offline with the process held to one core, the same work done by sox, the time from
// play() until the first frame reaches the sound device, and what starting the graph for a track costs
// beyond opening the device. "realtime" is seconds of playback rendered per second.
#include "platform/audio-graph/AudioEngine.h"
#include "platform/audio-graph/NullOutput.h"
#include "platform/audio-graph/SdlOutput.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace zivo::audio;
using Clock = std::chrono::steady_clock;

constexpr int sampleRate = 44100;
constexpr int programmeSeconds = 30;

// A stereo 16-bit file of chords over noise, made once per run and removed at its end.
class Programme {
public:
    Programme()
        : path_(std::filesystem::temp_directory_path() / ("zivo-graph-bench-" + std::to_string(getpid()) + ".wav"))
    {
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path_.c_str(), SFM_WRITE, &info);
        std::vector<float> frames(2 * sampleRate);
        std::uint32_t noise = 1;
        for (int second = 0; second < programmeSeconds; ++second) {
            for (int i = 0; i < sampleRate; ++i) {
                const double t = second + static_cast<double>(i) / sampleRate;
                noise = noise * 1664525u + 1013904223u;
                const double hiss = (static_cast<double>(noise >> 8) / (1u << 24) - 0.5) * 0.05;
                const double chord = 0.2 * std::sin(2 * std::numbers::pi * 110 * (1 + second % 4) * t)
                    + 0.15 * std::sin(2 * std::numbers::pi * 1000 * t) + 0.1 * std::sin(2 * std::numbers::pi * 6000 * t);
                frames[2 * i] = static_cast<float>(chord + hiss);
                frames[2 * i + 1] = static_cast<float>(chord - hiss);
            }
            sf_writef_float(file, frames.data(), sampleRate);
        }
        sf_close(file);
    }
    ~Programme() { std::filesystem::remove(path_); }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const Programme& programme()
{
    static const Programme instance;
    return instance;
}

// Holds the calling thread, and every thread it starts, to the first core it may run on.
class OneCore {
public:
    OneCore()
    {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof saved_, &saved_); }

private:
    cpu_set_t saved_;
};

// The equaliser as the player sets it up, with gains that make every band work.
void configure(AudioEngine& engine, float rate)
{
    engine.eq().setBand(0, {EQFilterType::lowShelf, 110, 0.5f, 3, false});
    engine.eq().setBand(1, {EQFilterType::parametric, 1000, 1.2f, -2, false});
    engine.eq().setBand(2, {EQFilterType::highShelf, 8000, 0.5f, 4, false});
    engine.timePitch().setRate(rate);
    engine.mainMixer().setOutputVolume(0.85f);
}

// Renders the whole programme through the graph; returns the seconds it took.
double renderProgramme(float rate)
{
    const auto start = Clock::now();
    auto output = std::make_unique<NullOutput>();
    NullOutput& pulled = *output;
    AudioEngine engine(std::move(output));
    configure(engine, rate);
    std::shared_ptr<AudioFile> file = AudioFile::open(programme().path());
    engine.connect(file->processingFormat());
    if (!engine.start())
        return 0;
    std::atomic<bool> played = false;
    engine.playerNode().scheduleSegment(file, 0, file->lengthFrames(), [&](CompletionKind) { played = true; });
    engine.playerNode().play();
    while (!played.load())
        benchmark::DoNotOptimize(pulled.pull(AudioEngine::maxRenderFrames).data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same work by sox: tempo 1.5 and three equaliser bands, output discarded; returns the seconds it took.
double soxProgramme()
{
    std::vector<std::string> arguments{"sox", "-q", programme().path().string(), "-n", "tempo", "1.5",
                                       "bass", "3", "110", "equalizer", "1000", "1.2o", "-2", "treble", "4", "8000"};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_GraphOfflineOneCore(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0)) / 100;
    programme();
    OneCore core;
    double seconds = 0;
    for (auto _ : state) {
        const double took = renderProgramme(rate);
        if (took == 0) {
            state.SkipWithError("the graph did not start");
            return;
        }
        seconds += took;
    }
    // Seconds of playback: the programme lasts 1/rate times its length at the output.
    state.counters["realtime"] = double(state.iterations()) * programmeSeconds / rate / seconds;
}
BENCHMARK(BM_GraphOfflineOneCore)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GraphAgainstSoxAtRateOnePointFive(benchmark::State& state)
{
    programme();
    OneCore core;
    double ours = 0;
    double sox = 0;
    for (auto _ : state) {
        const double oursTook = renderProgramme(1.5f);
        const double soxTook = oursTook == 0 ? 0 : soxProgramme();
        if (soxTook == 0) {
            state.SkipWithError(oursTook == 0 ? "the graph did not start" : "sox did not run");
            return;
        }
        ours += oursTook;
        sox += soxTook;
    }
    state.counters["ours_s"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["sox_s"] = benchmark::Counter(sox, benchmark::Counter::kAvgIterations);
    state.counters["ours_over_sox"] = ours / sox;
}
BENCHMARK(BM_GraphAgainstSoxAtRateOnePointFive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From play() until the render callback has taken the first frame of the segment, scheduled just before as
// the player does it. SDL's dummy driver keeps the device's pace unless SDL_AUDIODRIVER names another.
void BM_PlayToFirstFrameOnTheDevice(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioEngine engine;
    std::shared_ptr<AudioFile> file = AudioFile::open(programme().path());
    engine.connect(file->processingFormat());
    if (!engine.start()) {
        state.SkipWithError("no sound device");
        return;
    }
    // A press of play comes at any moment of the device's cycle.
    const auto period = std::chrono::microseconds(1'000'000 * SdlOutput::callbackFrames(sampleRate) / sampleRate);
    std::uint32_t random = 1;
    double worst = 0;
    for (auto _ : state) {
        engine.playerNode().stop();
        random = random * 1664525u + 1013904223u;
        std::this_thread::sleep_for(period * (random >> 16) / 65536);
        engine.playerNode().scheduleSegment(file, 0, file->lengthFrames(), nullptr);
        const auto start = Clock::now();
        engine.playerNode().play();
        while (engine.playerNode().sampleTime().value_or(0) == 0)
            std::this_thread::yield();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        worst = std::max(worst, took);
        state.SetIterationTime(took);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_PlayToFirstFrameOnTheDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The graph connected and started for a new track, as the player does at every track change, on the null
// output so that no device open is counted; the tracks alternate between 44.1 and 48 kHz. "first_ms" is the
// first start of a new engine.
void BM_EngineStartForATrack(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0)) / 100;
    const AudioFormat formats[] = {{44100, 2}, {48000, 2}};
    const auto startFor = [rate](AudioEngine& engine, AudioFormat format) {
        engine.timePitch().setRate(rate);
        engine.connect(format);
        return engine.start().has_value();
    };
    AudioEngine fresh(std::make_unique<NullOutput>());
    const auto start = Clock::now();
    if (!startFor(fresh, formats[0])) {
        state.SkipWithError("the graph did not start");
        return;
    }
    const double first = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    AudioEngine engine(std::make_unique<NullOutput>());
    std::size_t track = 0;
    for (auto _ : state) {
        if (!startFor(engine, formats[track++ % 2])) {
            state.SkipWithError("the graph did not start");
            return;
        }
    }
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_EngineStartForATrack)->ArgName("rate%")->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

} // namespace
