// The program's three equaliser gains (dB) spread over the engine equaliser's ten bands: bands 0 to 2
// (up to 125 Hz) take the low gain, 3 to 5 (up to 1 kHz) the middle one, the rest the high one. The
// layers that drive the engine pass its band count, so this layer needs no engine.
#pragma once

#include <QList>

#include <cmath>

namespace zivo {

// The engine's equaliser passes a quarter of the signal at 0 dB preamplification: this brings flat bands to
// the level they came in at, and every band's gain to what it says.
inline constexpr float engineEqualizerPreamp = 12;

// The engine's volume is cubic, the audio graph's and the video tap's gains are linear: the engine setting
// that sounds as loud as `linear` does on those paths.
inline float engineVolume(double linear)
{
    return std::cbrt(static_cast<float>(linear));
}

inline QList<float> engineEqualizerBands(double low, double mid, double high, qsizetype bandCount)
{
    QList<float> gains;
    for (qsizetype band = 0; band < bandCount; ++band)
        gains.append(static_cast<float>(band < 3 ? low : band < 6 ? mid : high));
    return gains;
}

} // namespace zivo
