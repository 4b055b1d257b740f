// End to end through a sound device: a private PulseAudio server whose null sink plays into nothing, and a
// recorder of the sink's monitor, which hears what a listener would.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zivo::test {

// What the recorder records.
inline constexpr int recordingRate = 44100;

// Records the null sink's monitor as interleaved stereo floats, on a thread of its own.
class SinkRecorder {
public:
    explicit SinkRecorder(const std::string& server)
        : parec_({"parec", "--server=" + server, "--device=testsink.monitor", "--raw", "--format=float32le",
                  "--rate=" + std::to_string(recordingRate), "--channels=2", "--latency-msec=100"},
                 true)
        , reader_([this] { read(); })
    {
    }

    ~SinkRecorder()
    {
        parec_.end();
        reader_.join();
    }

    // What was recorded from sample `first` on.
    std::vector<float> samples(std::size_t first = 0)
    {
        std::lock_guard lock(mutex_);
        return {samples_.begin() + static_cast<std::ptrdiff_t>(std::min(first, samples_.size())), samples_.end()};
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

// The server and every client of the test (SDL, parec, pactl) find each other only in the test's own
// runtime folder.
class PulseAudioNullSink : public testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("pulseaudio"))
            GTEST_SKIP() << "pulseaudio is not installed (scripts/setup installs it)";
        ASSERT_TRUE(runtime_.isValid());
        const std::string dir = runtime_.path().toStdString();
        setenv("HOME", dir.c_str(), 1);
        pulse_ = std::make_unique<PulseServer>(dir, "testsink");
        server_ = pulse_->address();
        ASSERT_TRUE(pulse_->started());
        ASSERT_TRUE(waitUntil([&] { return pulse_->listens() && pactl({"info"}); }));
    }

    bool pactl(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"pactl", "--server=" + server_});
        return ChildProcess(std::move(arguments), false).succeeds();
    }

    // The programs connected to the server, this count's own pactl included.
    int clients() { return listed("clients"); }

    // The server's objects of a kind ("clients", "sink-inputs", ...); -1 when pactl fails.
    int listed(const std::string& kind)
    {
        ChildProcess list({"pactl", "--server=" + server_, "list", "short", kind}, true);
        int lines = 0;
        char block[4096];
        for (ssize_t got; (got = ::read(list.output(), block, sizeof block)) > 0;)
            lines += static_cast<int>(std::count(block, block + got, '\n'));
        return list.succeeds() ? lines : -1;
    }

    QTemporaryDir runtime_;
    std::string server_;
    std::unique_ptr<PulseServer> pulse_;
};

} // namespace zivo::test
