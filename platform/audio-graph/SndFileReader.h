// Reads the formats libsndfile decodes (WAV, AIFF, CAF, FLAC, Ogg Vorbis, Opus) as 32-bit float.
#pragma once

#include "AudioFile.h"

#include <sndfile.h>

#include <memory>
#include <vector>

namespace zivo::audio {

class SndFileReader final : public AudioFile {
public:
    // nullptr when libsndfile cannot open the file or finds MPEG audio in it (libmpg123 measures that
    // exactly, libsndfile does not).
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

    bool decodeForwardTo(std::int64_t frame);

    std::unique_ptr<SNDFILE, Close> file_;
    SF_INFO info_;
    // libsndfile 1.2.0 lands Ogg Vorbis seeks up to thousands of frames off while reporting success;
    // those files seek by decoding from the start (or from the current frame when that is before).
    bool seeksBySkipping_;
    std::int64_t position_ = 0;
    std::vector<float> skipped_;
};

} // namespace zivo::audio
