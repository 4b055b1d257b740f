// The format audio is processed in: 32-bit float samples, channels interleaved.
#pragma once

namespace zivo::audio {

struct AudioFormat {
    double sampleRate = 0;
    int channels = 0;

    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

} // namespace zivo::audio
