// The sound server's own protocol against a private PulseAudio server: the buffer it grants, the formats it
// refuses, the changes of sinks it reports, and the device output that plays to it while it answers.
#include "platform/audio-graph/DeviceOutput.h"
#include "platform/audio-graph/PulseOutput.h"
#include "platform/audio-graph/SdlOutput.h"
#include "tests/audio-graph/GraphTestSupport.h"
#include "tests/support/PulseAudioNullSink.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace zivo::audio::test {
namespace {

using zivo::test::ChildProcess;
using zivo::test::waitUntil;

class SoundServer : public zivo::test::PulseAudioNullSink {
protected:
    // The index of the module that makes the sink, "" when it is not loaded.
    std::string loadSink(const std::string& name)
    {
        ChildProcess load({"pactl", "--server=" + server_, "load-module", "module-null-sink", "sink_name=" + name,
                           "norewinds=1"},
                          true);
        char index[64] = {};
        const auto got = ::read(load.output(), index, sizeof index - 1);
        return load.succeeds() && got > 0 ? std::string(index, std::strlen(index) - 1) : std::string();
    }
};

// What is asked of the server is what it grants, at every rate: a request of 20 ms, and 70 ms in all,
// shared between the stream's queue and the device.
TEST_F(SoundServer, TheBufferIsTheOneAskedForAtEveryRate)
{
    // A frame at the lowest rate, which the byte counts round to.
    constexpr auto frame = std::chrono::microseconds(23);
    for (const int rate : {44100, 48000, 96000, 192000, 384000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        PulseOutput output;
        Pulls pulls;
        ASSERT_TRUE(output.start({static_cast<double>(rate), 2}, pulls.source()).has_value());
        const auto buffer = output.buffer();
        ASSERT_TRUE(buffer.has_value());
        EXPECT_LE(std::chrono::abs(buffer->minimumRequest - PulseOutput::minimumRequest), frame);
        EXPECT_LE(std::chrono::abs(buffer->queued + buffer->device - PulseOutput::targetLatency), frame);
        EXPECT_GT(buffer->device, std::chrono::microseconds(0));
        EXPECT_GT(buffer->queued, buffer->minimumRequest);
    }
}

TEST_F(SoundServer, AFormatTheServerRefusesFailsToStartWithAMessage)
{
    const AudioFormat refused[] = {{0, 2},     {-44100, 2}, {std::numeric_limits<double>::quiet_NaN(), 2},
                                   {384001, 2}, {2'147'483'647, 2}, {44100, 0},
                                   {44100, 33}};
    PulseOutput output;
    Pulls pulls;
    for (const AudioFormat& format : refused) {
        SCOPED_TRACE(std::to_string(format.sampleRate) + " Hz, " + std::to_string(format.channels) + " channels");
        const auto started = output.start(format, pulls.source());
        ASSERT_FALSE(started.has_value());
        EXPECT_FALSE(started.error().empty());
        EXPECT_FALSE(output.isRunning());
    }
    const auto withoutSource = output.start({44100, 2}, {});
    ASSERT_FALSE(withoutSource.has_value());
    EXPECT_FALSE(withoutSource.error().empty());
    EXPECT_EQ(pulls.count.load(), 0);

    ASSERT_TRUE(output.start({44100, 2}, pulls.source()).has_value());
    EXPECT_TRUE(output.isRunning());
    EXPECT_TRUE(waitUntil([&] { return pulls.count.load() > 0; }));
}

// A sink coming or going, or another default, calls the handler once; the server moving the stream about,
// a sink starting to play or taking another volume do not.
TEST_F(SoundServer, ASinkComingOrGoingOrAnotherDefaultCallsTheHandlerOnce)
{
    struct Case {
        const char* name;
        bool loadedBefore;
        bool defaultBefore;
        enum { load, makeDefault, unload } event;
    };
    const Case cases[] = {
        {"a new sink", false, false, Case::load},
        {"another default sink", true, false, Case::makeDefault},
        {"the sink it plays on unloaded", true, true, Case::unload},
    };
    int made = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string sink = "othersink" + std::to_string(made++);
        std::string module = test.loadedBefore ? loadSink(sink) : "";
        ASSERT_EQ(module.empty(), !test.loadedBefore);
        if (test.defaultBefore) {
            ASSERT_TRUE(pactl({"set-default-sink", sink}));
        }

        PulseOutput output;
        std::atomic<int> changes = 0;
        output.setConfigurationChangeHandler([&] { ++changes; });
        Pulls pulls;
        ASSERT_TRUE(output.start({44100, 2}, pulls.source()).has_value());
        // The server tells of a sink's volume on the connection before the requests that follow.
        ASSERT_TRUE(pactl({"set-sink-volume", "@DEFAULT_SINK@", "50%"}));
        const int pulledBefore = pulls.count.load();
        ASSERT_TRUE(waitUntil([&] { return pulls.count.load() > pulledBefore + 3; }));
        EXPECT_EQ(changes.load(), 0) << "a sink starting to play or taking another volume";

        switch (test.event) {
        case Case::load:
            ASSERT_FALSE((module = loadSink(sink)).empty());
            break;
        case Case::makeDefault:
            ASSERT_TRUE(pactl({"set-default-sink", sink}));
            break;
        case Case::unload:
            ASSERT_TRUE(pactl({"unload-module", module}));
            module.clear();
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return changes.load() > 0; }));
        EXPECT_EQ(changes.load(), 1);
        output.stop();
        ASSERT_TRUE(pactl({"set-default-sink", "testsink"}));
    }
}

// The device output plays to the server while one answers and through SDL once none does.
TEST_F(SoundServer, TheDeviceIsTheServerWhileOneAnswersElseSdl)
{
    DeviceOutput output;
    Pulls toServer;
    ASSERT_TRUE(output.start({44100, 2}, toServer.source()).has_value());
    EXPECT_TRUE(waitUntil([&] { return toServer.count.load() > 0 && listed("sink-inputs") == 1; }));
    EXPECT_GE(output.latency(), PulseOutput::targetLatency - 2 * PulseOutput::minimumRequest);
    output.stop();

    pulse_->end();
    // SDL's device that keeps time without a server.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Pulls toSdl;
    ASSERT_TRUE(output.start({44100, 2}, toSdl.source()).has_value());
    EXPECT_TRUE(output.isRunning());
    EXPECT_TRUE(waitUntil([&] { return toSdl.count.load() > 0; }));
    EXPECT_EQ(output.latency(), std::chrono::nanoseconds(std::chrono::seconds(SdlOutput::callbackFrames(44100))) / 44100);
    output.stop();
    EXPECT_FALSE(output.isRunning());
}

} // namespace
} // namespace zivo::audio::test
