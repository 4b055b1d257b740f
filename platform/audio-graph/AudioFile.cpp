/*
 * Offers one opened file to the readers in turn and returns the first that accepts it.
 */
#include "platform/audio-graph/AudioFile.h"

#include "platform/audio-graph/Mpg123Reader.h"
#include "platform/audio-graph/SndFileReader.h"
#include "platform/audio-graph/VorbisFileReader.h"

namespace zivo::audio {

std::unique_ptr<AudioFile> AudioFile::open(const std::filesystem::path& path)
{
    return open(files::RegularFile::open(path));
}

std::unique_ptr<AudioFile> AudioFile::open(files::RegularFile file)
{
    // An invalid file ends here, before a reader is tried.
    if (!file)
        return nullptr;
    if (auto reader = VorbisFileReader::open(file))
        return reader;
    if (auto reader = SndFileReader::open(file))
        return reader;
    return Mpg123Reader::open(file);
}

} // namespace zivo::audio
