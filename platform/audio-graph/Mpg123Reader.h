// Reads MP3 through libmpg123: gapless, so encoder delay and padding are cut, and scanned once at open so
// that the length and every seek are exact to the frame.
#pragma once

#include "platform/audio-graph/AudioFile.h"

#include <mpg123.h>

#include <memory>

namespace zivo::audio {

class Mpg123Reader final : public AudioFile {
public:
    // nullptr when the file holds no MPEG audio stream libmpg123 can decode.
    // Reads `file` from its start; takes it only when it opens.
    static std::unique_ptr<Mpg123Reader> open(files::RegularFile& file);

    AudioFormat processingFormat() const override;
    std::int64_t lengthFrames() const override;
    bool seek(std::int64_t frame) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;

private:
    struct Delete {
        void operator()(mpg123_handle* handle) const noexcept { mpg123_delete(handle); }
    };
    using Handle = std::unique_ptr<mpg123_handle, Delete>;

    Mpg123Reader(files::RegularFile descriptor, Handle handle, AudioFormat format, std::int64_t length);

    files::RegularFile descriptor_;  // outlives the library's handle on it
    Handle handle_;
    AudioFormat format_;
    std::int64_t length_;
};

} // namespace zivo::audio
