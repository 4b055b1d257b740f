// Sound for the benchmarks of a playing program: a private PulseAudio server with a null sink when
// PulseAudio is installed, as on a desktop, else SDL's dummy driver, which keeps time as a device does.
#pragma once

#include "bench/support/GuiBenchmarks.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PulseServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zivo::bench {

class SoundServer {
public:
    explicit SoundServer(const std::string& runtimeFolder)
    {
        if (!zivo::test::onPath("pulseaudio")) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            return;
        }
        m_pulse = std::make_unique<zivo::test::PulseServer>(runtimeFolder, "benchsink");
        if (!runUntil([&] { return m_pulse->listens(); }))
            s_failure = "the private PulseAudio server never listened";
    }

    // Whether sound has somewhere to go: else what a benchmark that plays times is a player that found no
    // device, and it ends as ensure() does.
    static bool ready(benchmark::State& state) { return ensure(state, s_failure.empty(), s_failure); }

private:
    // The process's, as the environment through which every client finds the server.
    static inline std::string s_failure;

    std::unique_ptr<zivo::test::PulseServer> m_pulse;
};

} // namespace zivo::bench
