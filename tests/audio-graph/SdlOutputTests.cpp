// End to end through the sound device: SDL2 plays into a private PulseAudio null sink whose monitor is
// recorded, as a listener would hear it.
#include "tests/audio-graph/GraphTestSupport.h"

#include <sndfile.h>

#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zivo::audio::test {
namespace {

using zivo::test::waitUntil;

constexpr int sampleRate = 44100;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        const auto end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A program of the test's own, ended by its process id; its standard output can be read through a pipe.
class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, bool readOutput)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeEnds[2] = {-1, -1};
        if (readOutput && pipe(pipeEnds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipeEnds[1] >= 0)
            close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }

    ~ChildProcess()
    {
        end();
        if (output_ >= 0)
            close(output_);
    }

    bool started() const { return pid_ > 0; }
    int output() const { return output_; }

    // True when the program ran and exited with status 0.
    bool succeeds()
    {
        int status = 0;
        const bool exited = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void end()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// Records the null sink's monitor as interleaved stereo floats, on a thread of its own.
class Recorder {
public:
    explicit Recorder(const std::string& server)
        : parec_({"parec", "--server=" + server, "--device=testsink.monitor", "--raw", "--format=float32le",
                  "--rate=" + std::to_string(sampleRate), "--channels=2", "--latency-msec=100"},
                 true)
        , reader_([this] { read(); })
    {
    }

    ~Recorder()
    {
        parec_.end();
        reader_.join();
    }

    std::vector<float> samples()
    {
        std::lock_guard lock(mutex_);
        return samples_;
    }

private:
    void read()
    {
        std::vector<char> bytes;
        char block[4096];
        for (ssize_t got; (got = ::read(parec_.output(), block, sizeof block)) > 0;) {
            bytes.insert(bytes.end(), block, block + got);
            const auto whole = bytes.size() / sizeof(float);
            std::lock_guard lock(mutex_);
            const auto* first = reinterpret_cast<const float*>(bytes.data());
            samples_.insert(samples_.end(), first, first + whole);
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole * sizeof(float)));
        }
    }

    ChildProcess parec_;
    std::mutex mutex_;
    std::vector<float> samples_;
    std::thread reader_;
};

class PulseAudioNullSink : public testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("pulseaudio"))
            GTEST_SKIP() << "pulseaudio is not installed (scripts/setup installs it)";
        ASSERT_TRUE(runtime_.isValid());
        const std::string dir = runtime_.path().toStdString();
        // The server and every client of this test (SDL, parec, pactl) find each other only here.
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        server_ = "unix:" + dir + "/pulse/native";
        setenv("PULSE_SERVER", server_.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        pulse_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "-L",
                                     "module-native-protocol-unix auth-anonymous=1", "-L",
                                     "module-null-sink sink_name=testsink norewinds=1"},
            false);
        ASSERT_TRUE(pulse_->started());
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir + "/pulse/native") && pactl({"info"}); }));
    }

    bool pactl(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"pactl", "--server=" + server_});
        return ChildProcess(std::move(arguments), false).succeeds();
    }

    // One second of a 1 kHz sine at half of full scale, in both channels.
    std::filesystem::path writeTone()
    {
        const auto path = std::filesystem::path(runtime_.path().toStdString()) / "tone-1k.wav";
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<float> samples(2 * sampleRate);
        for (int i = 0; i < sampleRate; ++i)
            samples[2 * i] = samples[2 * i + 1] =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * toneFrequency * i / sampleRate));
        sf_writef_float(file, samples.data(), sampleRate);
        sf_close(file);
        return path;
    }

    static constexpr double toneFrequency = 1000;
    QTemporaryDir runtime_;
    std::string server_;
    std::unique_ptr<ChildProcess> pulse_;
};

double rms(const std::vector<float>& samples)
{
    double energy = 0;
    for (const float s : samples)
        energy += s * s;
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

double decibels(double amplitude)
{
    return 20 * std::log10(amplitude);
}

// Channel 0 of the recording in blocks of 10 ms, keeping the blocks that carry sound. On a loaded machine
// the device may run dry for a moment, which leaves a short gap in the recording.
std::vector<std::vector<float>> loudBlocks(const std::vector<float>& stereo)
{
    constexpr std::size_t blockFrames = sampleRate / 100;
    std::vector<std::vector<float>> blocks;
    for (std::size_t frame = 0; (frame + blockFrames) * 2 <= stereo.size(); frame += blockFrames) {
        std::vector<float> block(blockFrames);
        for (std::size_t i = 0; i < blockFrames; ++i)
            block[i] = stereo[(frame + i) * 2];
        if (rms(block) > 0.1)
            blocks.push_back(std::move(block));
    }
    return blocks;
}

TEST_F(PulseAudioNullSink, AToneComesOutOfTheDeviceAtItsFrequencyAndLevel)
{
    Recorder recorder(server_);
    ASSERT_TRUE(waitUntil([&] { return !recorder.samples().empty(); })) << "the recorder never connected";

    AudioEngine engine;
    auto file = openShared(writeTone());
    engine.connect(file->processingFormat());
    ASSERT_TRUE(engine.start().has_value());
    std::atomic<int> playedBack = 0;
    engine.playerNode().scheduleSegment(file, 0, file->lengthFrames(), [&](CompletionKind kind) {
        playedBack += kind == CompletionKind::playedBack;
    });
    engine.playerNode().play();
    // The sink plays in real time, and a machine busy with other tests may starve it for a while.
    ASSERT_TRUE(waitUntil([&] { return playedBack.load() == 1; }, zivo::test::timeBound(std::chrono::seconds(30)))) << "the tone never finished playing";

    // Wait until the recording holds the whole tone and some silence after it.
    std::vector<std::vector<float>> tone;
    ASSERT_TRUE(waitUntil([&] {
        const auto recorded = recorder.samples();
        tone = loudBlocks(recorded);
        const auto tailSamples = std::min<std::size_t>(recorded.size(), 2 * sampleRate / 5);
        const std::vector<float> tail(recorded.end() - static_cast<std::ptrdiff_t>(tailSamples), recorded.end());
        return tone.size() >= 98 && loudBlocks(tail).empty();
    })) << "the recording holds " << tone.size() << " blocks of tone";
    engine.stop();

    // Near its zero crossings the tone moves by 0.07 a sample: three samples in a row close to 0 are a gap.
    const auto hasGap = [](const std::vector<float>& block) {
        int quiet = 0;
        for (const float s : block)
            if ((quiet = std::abs(s) < 0.01f ? quiet + 1 : 0) == 3)
                return true;
        return false;
    };

    // One second of tone is a hundred blocks of 10 ms, give or take the two at its edges and those a gap
    // stretched over one more block.
    const auto gaps = std::count_if(tone.begin(), tone.end(), hasGap);
    EXPECT_GE(tone.size(), 98u);
    EXPECT_LE(static_cast<double>(tone.size()), 102 + static_cast<double>(gaps));
    std::vector<double> levels;
    for (const auto& block : tone)
        levels.push_back(decibels(rms(block)));
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    const double level = levels[levels.size() / 2];
    EXPECT_NEAR(level, decibels(0.5 / std::numbers::sqrt2), 0.5);

    // The frequency from the zero crossings inside the blocks without a gap: half-periods between the first
    // and the last crossing of each block, the crossings placed between samples by interpolation.
    int halfPeriods = 0;
    double seconds = 0;
    for (const auto& block : tone) {
        if (hasGap(block))
            continue;
        std::vector<double> crossings;
        for (std::size_t i = 1; i < block.size(); ++i)
            if ((block[i - 1] < 0) != (block[i] < 0))
                crossings.push_back(static_cast<double>(i - 1) + block[i - 1] / (block[i - 1] - block[i]));
        if (crossings.size() < 2)
            continue;
        halfPeriods += static_cast<int>(crossings.size()) - 1;
        seconds += (crossings.back() - crossings.front()) / sampleRate;
    }
    ASSERT_GT(seconds, 0.5);
    EXPECT_NEAR(halfPeriods / 2.0 / seconds, toneFrequency, toneFrequency * 0.01);
}

TEST_F(PulseAudioNullSink, ANewOutputDeviceOrALostServerStopsTheEngineAndSignalsAChange)
{
    AudioEngine engine;
    std::atomic<int> changes = 0;
    engine.setConfigurationChangeHandler([&] { ++changes; });
    engine.connect({sampleRate, 2});
    ASSERT_TRUE(engine.start().has_value());
    ASSERT_TRUE(engine.isRunning());

    // SDL watches for devices on a thread of its own that may subscribe only after the first new sink
    // came: another one follows until the change shows.
    bool changed = false;
    for (int sink = 0; sink < 10 && !changed; ++sink) {
        const std::string name = "othersink" + std::to_string(sink);
        ASSERT_TRUE(pactl({"load-module", "module-null-sink", "sink_name=" + name, "norewinds=1"}));
        ASSERT_TRUE(pactl({"set-default-sink", name}));
        changed = waitUntil([&] { return changes.load() > 0; }, std::chrono::seconds(1));
    }
    ASSERT_TRUE(changed);
    EXPECT_EQ(changes.load(), 1);
    EXPECT_FALSE(engine.isRunning());

    ASSERT_TRUE(engine.start().has_value());
    pulse_->end();
    ASSERT_TRUE(waitUntil([&] { return changes.load() == 2; }));
    EXPECT_FALSE(engine.isRunning());
}

} // namespace
} // namespace zivo::audio::test
