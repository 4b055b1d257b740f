// A multi-band equaliser of biquad sections. Settings come from any non-render thread; their coefficients
// are computed there and reach the render thread through a lock-free hand-over.
#pragma once

#include "platform/audio-graph/AudioFormat.h"
#include "platform/audio-graph/BiquadCoefficients.h"
#include "platform/audio-graph/TripleBuffer.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace zivo::audio {

enum class EQFilterType { parametric, lowShelf, highShelf };

struct EQBand {
    EQFilterType filterType = EQFilterType::parametric;
    float frequency = 1000;  // Hz
    float bandwidth = 0.5f;  // octaves; parametric bands only
    float gain = 0;          // dB
    bool bypass = true;      // a new band passes the signal unchanged

    friend bool operator==(const EQBand&, const EQBand&) = default;
};

class EQUnit {
public:
    explicit EQUnit(int bands = 3);

    int bandCount() const;
    // Throw std::out_of_range for an index outside 0 ..< bandCount().
    EQBand band(int index) const;
    void setBand(int index, const EQBand& band);
    void setGain(int index, float dB);

    // Not on the render thread, and not while it runs process(). Recomputes coefficients, clears state.
    void prepare(AudioFormat format, int maxFrames);
    // Clears the filter state before the next process() (after a seek or stop); any thread.
    void reset() noexcept;
    // Render thread: no allocation, lock, log or I/O. Frames beyond prepare()'s maxFrames are processed too.
    void process(float* interleaved, int frames) noexcept;

private:
    // A band's section in the form the render thread runs it: transposed direct form II, two delays per
    // channel.
    struct Stage {
        double b0, b1, b2, a1, a2;
        std::size_t band;

        void runOne(float* sample, int frames, int stride, double* z) const noexcept;
        void runTwo(float* sample, int frames, int stride, double* zl, double* zr) const noexcept;
    };
    // Active stages first, in band order; the bands passing the signal unchanged after them.
    struct Stages {
        std::vector<Stage> stages;
        std::size_t active = 0;
    };

    void publishLocked();

    mutable std::mutex mutex_;  // serialises the writers; the render thread never takes it
    std::vector<EQBand> bands_;
    AudioFormat format_;
    TripleBuffer<Stages> stages_;

    std::atomic<bool> resetRequested_{false};
    int channels_ = 0;
    std::vector<double> state_;  // per channel, per band: the two delays of a transposed direct form II
};

} // namespace zivo::audio
