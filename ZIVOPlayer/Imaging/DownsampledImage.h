// Pictures decoded straight to a bounded size and upright, for the photo viewer and the thumbnails.
// Synchronous: callers run it on worker threads, never on the GUI thread.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace zivo {

// The item's picture at most `maxPixelSize` on its longer side (never enlarged), one point per pixel;
// nothing when the item has no location or holds no readable picture. The item's security scope is
// open only while it is read.
std::optional<QImage> downsampledImage(const MediaItem& item, double maxPixelSize);

// The same for an encoded picture in memory, such as an audio file's cover.
std::optional<QImage> downsampledImage(const QByteArray& encoded, double maxPixelSize);

} // namespace zivo
