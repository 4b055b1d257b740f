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
    // Reads `file` from its start; takes it only when it opens.
    static std::unique_ptr<SndFileReader> open(files::RegularFile& file);

    AudioFormat processingFormat() const override;
    std::int64_t lengthFrames() const override;
    bool seek(std::int64_t frame) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;

private:
    struct Close {
        void operator()(SNDFILE* file) const noexcept { sf_close(file); }
    };

    SndFileReader(files::RegularFile descriptor, std::unique_ptr<SNDFILE, Close> file, const SF_INFO& info);

    files::RegularFile descriptor_;  // outlives the library's handle on it
    std::unique_ptr<SNDFILE, Close> file_;
    SF_INFO info_;
};

} // namespace zivo::audio
