/*
 * Resolves an item to a location, opens that as a regular file and hands it to the graph's reader,
 * returning at the first step that fails with the later fields left empty.
 */
#include "ZIVOPlayer/Audio/OpenedTrack.h"

#include "ZIVOPlayer/Audio/LocalPath.h"
#include "platform/files/RegularFile.h"

#include <sys/stat.h>

namespace zivo {

namespace {

// Looked at without opening it, which for a FIFO would wait for a writer.
bool namesSomethingElseThanAFile(const std::filesystem::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

} // namespace

OpenedTrack OpenedTrack::open(const MediaItem& item)
{
    OpenedTrack track;
    track.access = std::make_unique<MediaAccess>();
    track.location = track.access->open(item);
    if (!track.location)
        return track;
    const std::filesystem::path path = localPath(*track.location);
    auto file = files::RegularFile::open(path);
    if (!file) {
        // Stays false when stat itself fails, so a missing file looks to the caller like one no
        // reader takes.
        track.isSpecialFile = namesSomethingElseThanAFile(path);
        return track;
    }
    track.file = audio::AudioFile::open(std::move(file));
    return track;
}

} // namespace zivo
