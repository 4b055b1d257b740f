// What the Player benchmarks share: the headless engine, the fixtures, waits in the GUI event loop
// and the distribution of single samples.
#pragma once

#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Media/Media.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kordo::bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Without sound or picture output, reading files without a cache: the engine paces playback by its
// clock alone, as it does for a user's file.
inline const std::shared_ptr<VLCInstance>& headlessInstance()
{
    static const auto* const instance = new VLCInstance::Result(VLCInstance::create({"--aout=adummy", "--vout=vdummy", "--file-caching=0"}));
    if (!*instance)
        throw std::runtime_error(instance->error().description());
    return **instance;
}

// Without sound output, pictures left to whoever takes them from the player: playback into a surface.
inline const std::shared_ptr<VLCInstance>& playbackInstance()
{
    static const auto* const instance = new VLCInstance::Result(VLCInstance::create({"--aout=adummy", "--quiet"}));
    if (!*instance)
        throw std::runtime_error(instance->error().description());
    return **instance;
}

// A file made by tests/fixtures/make-media.
inline std::shared_ptr<Media> fixture(const char* name)
{
    auto media = Media::fromPath(QStringLiteral(ZIVO_TEST_MEDIA "/") + QString::fromUtf8(name));
    if (!media)
        throw std::runtime_error(media.error().description());
    return *media;
}

// Runs the GUI event loop until `done()` holds; the tick wakes it for what other threads change
// without posting an event. Every timestamp is taken where the change happens, never here.
inline void runEventLoopUntil(const std::function<bool()>& done, const char* what, std::chrono::seconds limit = std::chrono::seconds(10))
{
    QDeadlineTimer deadline(limit);
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string("timed out waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Google Benchmark's statistics are over repetitions; these are over the single samples.
inline void reportDistribution(benchmark::State& state, std::vector<double> samples, const std::string& unit = "ms")
{
    if (samples.empty())
        throw std::runtime_error("no samples");
    std::ranges::sort(samples);
    const auto at = [&samples](double fraction) {
        return samples[static_cast<std::size_t>(std::ceil(fraction * double(samples.size()))) - 1];
    };
    state.counters["min_" + unit] = samples.front();
    state.counters["median_" + unit] = at(0.5);
    state.counters["p90_" + unit] = at(0.9);
    state.counters["max_" + unit] = samples.back();
    state.counters["samples"] = double(samples.size());
}

} // namespace kordo::bench
