#include "platform/audio-graph/AudioFile.h"

#include "platform/audio-graph/Mpg123Reader.h"
#include "platform/audio-graph/SndFileReader.h"
#include "platform/audio-graph/VorbisFileReader.h"

namespace zivo::audio {

std::unique_ptr<AudioFile> AudioFile::open(const std::filesystem::path& path)
{
    if (auto file = VorbisFileReader::open(path))
        return file;
    if (auto file = SndFileReader::open(path))
        return file;
    return Mpg123Reader::open(path);
}

} // namespace zivo::audio
