// The gain and three-band equaliser on the platform player's audio: per channel a low shelf at
// 250 Hz, a peak at 1200 Hz and a high shelf at 5000 Hz, then the gain, then a limit to -1...1.
//
// The GUI thread writes the wanted values under a lock; the streaming thread that renders the sound
// only tries that lock, once per buffer, and keeps the values it has while the lock is busy. The
// render side allocates nothing per buffer and changes only 32-bit float streams.
#pragma once

#include "platform/audio-graph/BiquadCoefficients.h"
#include "platform/media/AudioProcessingTap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zivo::media {
class PlayerItem;
class URLAsset;
} // namespace zivo::media

namespace zivo {

struct BiquadState {
    float z1 = 0;
    float z2 = 0;
};

class VideoAudioTap : public std::enable_shared_from_this<VideoAudioTap> {
public:
    static constexpr double lowFrequency = 250;
    static constexpr double midFrequency = 1200;
    static constexpr double highFrequency = 5000;

    VideoAudioTap() = default;
    VideoAudioTap(const VideoAudioTap&) = delete;
    VideoAudioTap& operator=(const VideoAudioTap&) = delete;

    // Puts the tap on the item's audio; an asset without audio, or a tap the platform cannot make,
    // leaves the item unfiltered. The platform's tap keeps this object alive until it lets go.
    void attach(media::PlayerItem& item, const media::URLAsset& asset);

    // GUI thread: linear gain, and the three band gains in dB, which are always written together.
    void setWantedGain(float gain);
    void setWantedBands(double low, double mid, double high);

    // Render side, one call at a time.
    void prepare(const media::AudioStreamFormat& format);
    void unprepare();
    void process(media::AudioBufferList& buffers, std::size_t frameCount);
    // Takes the wanted values when the lock is free and they changed since last taken.
    void refreshCoefficients();

private:
    struct Wanted {
        float gain = 1;
        double low = 0;
        double mid = 0;
        double high = 0;
        std::int64_t version = 0;
    };

    void run(float* samples, std::size_t frames, std::size_t stride, BiquadState* state);

    std::mutex m_lock;
    Wanted m_wanted;

    std::int64_t m_appliedVersion = -1;
    float m_gain = 1;
    audio::BiquadCoefficients m_low;
    audio::BiquadCoefficients m_mid;
    audio::BiquadCoefficients m_high;
    bool m_isFlat = true;
    double m_sampleRate = 44100;
    unsigned m_channelCount = 2;
    bool m_isFloat32 = false;
    bool m_isNonInterleaved = true;
    std::unique_ptr<BiquadState[]> m_states;
};

} // namespace zivo
