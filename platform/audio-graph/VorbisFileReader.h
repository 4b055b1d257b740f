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
    static std::unique_ptr<VorbisFileReader> open(const std::filesystem::path& path);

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

    VorbisFileReader(Handle file, AudioFormat format, std::int64_t length);

    Handle file_;
    AudioFormat format_;
    std::int64_t length_;
};

} // namespace zivo::audio
