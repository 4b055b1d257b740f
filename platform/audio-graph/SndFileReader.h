// Reads the formats libsndfile decodes (WAV, AIFF, CAF, FLAC, Opus) as 32-bit float.
#pragma once

#include "platform/audio-graph/AudioFile.h"

#include <sndfile.h>

#include <memory>

namespace zivo::audio {

class SndFileReader final : public AudioFile {
public:
    // nullptr when libsndfile cannot open the file, or finds MPEG audio (libmpg123 measures that exactly,
    // libsndfile does not) or Ogg Vorbis (libsndfile seeks that up to thousands of frames off) in it.
    static std::unique_ptr<SndFileReader> open(const std::filesystem::path& path);

    AudioFormat processingFormat() const override;
    std::int64_t lengthFrames() const override;
    bool seek(std::int64_t frame) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;

private:
    struct Close {
        void operator()(SNDFILE* file) const noexcept { sf_close(file); }
    };

    SndFileReader(std::unique_ptr<SNDFILE, Close> file, const SF_INFO& info);

    std::unique_ptr<SNDFILE, Close> file_;
    SF_INFO info_;
};

} // namespace zivo::audio
