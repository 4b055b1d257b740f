// One still frame of a video file, decoded without playing it: the file is opened paused, moved to
// the key frame at or before the requested time, and the frame there is taken, upright and scaled
// to fit a box. Synchronous; runs on worker threads.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

namespace zivo::media {

struct FrameRequest {
    std::chrono::milliseconds time{1000};
    // The frame is scaled down (never up) to fit inside, keeping its aspect ratio.
    QSize maximumSize{240, 240};
    // The longest the file may take to open, seek and decode before the request gives up. The first
    // request of a run also loads the decoders, which takes seconds on a busy machine.
    std::chrono::milliseconds timeout{15000};
};

// Nothing for a file that is not a video, cannot be read or yields no frame in time.
std::optional<QImage> grabVideoFrame(const QString& path, const FrameRequest& request = {});

} // namespace zivo::media
