// Reads MP3 through libmpg123: gapless, so encoder delay and padding are cut, and scanned once at open so
// that the length and every seek are exact to the frame. The library reads a frame header and a frame at a
// time: it reads through a buffer, else the scan of a long file costs two system calls per frame.
#pragma once

#include "platform/audio-graph/AudioFile.h"

#include <mpg123.h>

#include <cstdio>
#include <memory>

namespace zivo::audio {

class Mpg123Reader final : public AudioFile {
public:
    // nullptr when the file holds no MPEG audio stream libmpg123 can decode.
    // Reads `file` from its start, through a descriptor of its own.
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
    struct Close {
        void operator()(std::FILE* stream) const noexcept { std::fclose(stream); }
    };
    using Stream = std::unique_ptr<std::FILE, Close>;

    Mpg123Reader(std::unique_ptr<char[]> buffer, Stream stream, Handle handle, AudioFormat format, std::int64_t length);

    std::unique_ptr<char[]> buffer_;  // outlives the stream, which reads into it
    Stream stream_;                   // outlives the library's handle on it
    Handle handle_;
    AudioFormat format_;
    std::int64_t length_;
};

} // namespace zivo::audio
