// One open audio file, decoded to the processing format. Used by one thread at a time (the feeder).
#pragma once

#include "platform/audio-graph/AudioFormat.h"
#include "platform/files/RegularFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace zivo::audio {

class AudioFile {
public:
    virtual ~AudioFile() = default;

    // Ogg Vorbis goes to libvorbisfile, MP3 to libmpg123, everything else to libsndfile. nullptr when no
    // reader opens the file: the caller then treats it as a file it cannot play itself. Only regular files
    // are read: a FIFO or a device gives nullptr at once.
    static std::unique_ptr<AudioFile> open(const std::filesystem::path& path);
    // The same for a file already open; the reader that takes it keeps it.
    static std::unique_ptr<AudioFile> open(files::RegularFile file);

    virtual AudioFormat processingFormat() const = 0;
    // Exact, encoder delay and padding excluded. A damaged file may end sooner: readers return 0 there.
    virtual std::int64_t lengthFrames() const = 0;
    // Places the next read at `frame` (0 ... lengthFrames()); false when the frame is out of range or the
    // file cannot seek there.
    virtual bool seek(std::int64_t frame) = 0;
    // Reads up to `frames` interleaved frames; returns the frames read, 0 at the end, -1 on a decoding error.
    virtual std::int64_t read(float* interleaved, std::int64_t frames) = 0;
};

} // namespace zivo::audio
