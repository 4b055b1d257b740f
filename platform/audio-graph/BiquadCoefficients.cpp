/*
 * Turns a frequency, a gain in decibels and a sample rate into the coefficients of a shelf or
 * peaking section. Each builder first returns the identity section for a negligible gain, then
 * works out six terms and has them divided by a0. Frequency and sample rate go unchecked here: the
 * frequency must lie strictly between 0 and half the rate.
 */
#include "platform/audio-graph/BiquadCoefficients.h"

#include <cmath>
#include <numbers>

namespace zivo::audio {

namespace {

// Below this magnitude a gain is inaudible, and the section stays an exact pass-through.
bool isNegligible(double gainDB) noexcept
{
    // NaN needs its own test, since it compares false with everything and would pass for a real
    // gain.
    return std::isnan(gainDB) || std::abs(gainDB) <= 0.01;
}

BiquadCoefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return {static_cast<float>(b0 / a0), static_cast<float>(b1 / a0), static_cast<float>(b2 / a0),
            static_cast<float>(a1 / a0), static_cast<float>(a2 / a0)};
}

struct Shelf {
    double A, c, k;
};

Shelf shelf(double frequency, double gainDB, double sampleRate) noexcept
{
    // The square root of the linear gain: at +12 dB A is about 2, and the shelf settles at A
    // squared, about 4.
    const double A = std::pow(10.0, gainDB / 40);
    const double w0 = frequency * 2 * std::numbers::pi / sampleRate;
    const double alpha = std::sin(w0) * 0.5 * std::numbers::sqrt2;  // shelf slope 1
    return {A, std::cos(w0), 2 * std::sqrt(A) * alpha};
}

} // namespace

BiquadCoefficients BiquadCoefficients::lowShelf(double frequency, double gainDB, double sampleRate) noexcept
{
    if (isNegligible(gainDB))
        return {};
    const auto [A, c, k] = shelf(frequency, gainDB, sampleRate);
    return normalised(A * ((A + 1) - (A - 1) * c + k), 2 * A * ((A - 1) - (A + 1) * c),
                      A * ((A + 1) - (A - 1) * c - k), (A + 1) + (A - 1) * c + k,
                      -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - k);
}

BiquadCoefficients BiquadCoefficients::highShelf(double frequency, double gainDB, double sampleRate) noexcept
{
    if (isNegligible(gainDB))
        return {};
    const auto [A, c, k] = shelf(frequency, gainDB, sampleRate);
    // The low shelf with the sign of c flipped, and b1 and a1 negated: the same curve mirrored in
    // frequency.
    return normalised(A * ((A + 1) + (A - 1) * c + k), -2 * A * ((A - 1) + (A + 1) * c),
                      A * ((A + 1) + (A - 1) * c - k), (A + 1) - (A - 1) * c + k,
                      2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - k);
}

BiquadCoefficients BiquadCoefficients::peaking(double frequency, double bandwidthOctaves, double gainDB,
                                               double sampleRate) noexcept
{
    if (isNegligible(gainDB))
        return {};
    const double A = std::pow(10.0, gainDB / 40);
    const double w0 = frequency * 2 * std::numbers::pi / sampleRate;
    const double s = std::sin(w0);
    // Divides by sin(w0), which is zero at 0 Hz and at half the sample rate.
    const double alpha = s * std::sinh(std::numbers::ln2 / 2 * bandwidthOctaves * w0 / s);
    const double c = std::cos(w0);
    // Negating the gain turns A into 1/A and so swaps numerator and denominator: an equal boost
    // and cut cancel out.
    return normalised(1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A);
}

} // namespace zivo::audio
