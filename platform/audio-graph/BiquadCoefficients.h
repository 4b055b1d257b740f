// One second-order filter section, normalised to a0 = 1:
// y[n] = b0·x[n] + b1·x[n−1] + b2·x[n−2] − a1·y[n−1] − a2·y[n−2].
#pragma once

namespace zivo::audio {

struct BiquadCoefficients {
    float b0 = 1;
    float b1 = 0;
    float b2 = 0;
    float a1 = 0;
    float a2 = 0;

    // Shelves with a slope of 1, computed in double precision. A gain of at most 0.01 dB in magnitude, or
    // one that is not a number, gives the identity section. Pure: callable on the render thread.
    static BiquadCoefficients lowShelf(double frequency, double gainDB, double sampleRate) noexcept;
    static BiquadCoefficients highShelf(double frequency, double gainDB, double sampleRate) noexcept;
    // A peaking section whose bandwidth is given in octaves; the same rule for tiny or invalid gains.
    static BiquadCoefficients peaking(double frequency, double bandwidthOctaves, double gainDB,
                                      double sampleRate) noexcept;

    bool isIdentity() const noexcept { return *this == BiquadCoefficients{}; }

    friend bool operator==(const BiquadCoefficients&, const BiquadCoefficients&) = default;
};

} // namespace zivo::audio
