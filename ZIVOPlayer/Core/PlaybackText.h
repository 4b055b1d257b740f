// The texts the players show for times and settings. They are formatted the C way, whatever the
// interface language, and never fail: a value too large, infinite or not a number is held to a bound
// (or read as 0) before it becomes an integer.
#pragma once

#include <QString>

namespace zivo::playbackText {

// "m:ss" below an hour, else "h:mm:ss", from the whole seconds; infinite or not a number reads "0:00".
QString timeText(double seconds);
// "-" and the time left from `shown` to `duration`; never below 0:00.
QString remainingText(double duration, double shown);
// The volume 0...1 as a percentage, cut toward zero: 0.857 reads "85%". The now playing screen's.
QString volumeText(double volume);
// The same rounded, halves away from zero: 0.005 reads "1%". The video overlay's.
QString roundedVolumeText(double volume);
// "1.00x".
QString speedText(double speed);
// Whole decibels, halves away from zero, with "+" from 1 up: 2.5 reads "+3 dB", -0.4 reads "0 dB".
QString gainText(double gain);

} // namespace zivo::playbackText
