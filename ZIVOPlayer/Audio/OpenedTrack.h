// A track opened for the audio player: its location with the security scope held, and the file the audio
// graph reads. Opening reads the file (a whole MP3 is scanned): it runs off the GUI thread.
#pragma once

#include "ZIVOPlayer/Core/MediaAccess.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "platform/audio-graph/AudioFile.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace zivo {

struct OpenedTrack {
    // Holds the scope of `location` while the track is read.
    std::unique_ptr<MediaAccess> access;
    // Nothing when the item's file cannot be found.
    std::optional<QUrl> location;
    // The graph's reader; nothing when no reader of the graph takes the file.
    std::shared_ptr<audio::AudioFile> file;
    // The location names something other than a file (a FIFO, a device, a folder): nothing reads it.
    bool isSpecialFile = false;

    static OpenedTrack open(const MediaItem& item);
};

} // namespace zivo
