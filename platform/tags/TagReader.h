// Reads title, artist and the embedded cover of an audio file: ID3v2 (MP3, WAV, AIFF), FLAC, MP4, Ogg
// Vorbis, Opus and Ogg FLAC. Reads the file: call it off the GUI thread. Safe to call from several threads
// at once.
#pragma once

#include "platform/tags/TrackTags.h"

#include <filesystem>
#include <optional>

namespace zivo::tags {

class TagReader {
public:
    // Nothing when the path names no regular file that can be read (a FIFO or a device is never opened,
    // so nothing blocks); empty tags for a file of no format with tags or without any.
    static std::optional<TrackTags> read(const std::filesystem::path& path);
};

} // namespace zivo::tags
