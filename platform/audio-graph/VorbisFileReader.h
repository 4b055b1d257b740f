// Reads Ogg Vorbis through libvorbisfile, whose seeks land on the exact frame by bisection instead of
// decoding from the start.
#pragma once

#include "platform/audio-graph/AudioFile.h"

#include <vorbis/vorbisfile.h>

#include <memory>

namespace zivo::audio {

class VorbisFileReader final : public AudioFile {
public:
    // nullptr when the file is no seekable Ogg Vorbis stream of one format throughout.
    // Reads `file` from its start; takes it only when it opens.
    static std::unique_ptr<VorbisFileReader> open(files::RegularFile& file);

    AudioFormat processingFormat() const override;
    std::int64_t lengthFrames() const override;
    bool seek(std::int64_t frame) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;

private:
    struct Clear {
        void operator()(OggVorbis_File* file) const noexcept
        {
            ov_clear(file);
            delete file;
        }
    };
    using Handle = std::unique_ptr<OggVorbis_File, Clear>;

    VorbisFileReader(files::RegularFile descriptor, Handle file, AudioFormat format, std::int64_t length);

    files::RegularFile descriptor_;  // outlives the library's handle on it
    Handle file_;
    AudioFormat format_;
    std::int64_t length_;
};

} // namespace zivo::audio
