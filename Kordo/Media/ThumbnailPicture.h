// A thumbnail from the picture the engine delivered: scaled and cut in memory, then encoded once.
#pragma once

#include "Kordo/Base/VLCError.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <expected>

namespace kordo {

// PNG bytes of `source` at the size asked for: 0 by 0 keeps the source's size; with one side 0 the
// other follows the source's aspect; both given squeeze the picture in whole, or, with `crop`, scale
// it to the smallest size of its aspect that covers the box and cut the box out of its middle. A
// size past the video bounds (16384 a side, 256 MiB a frame) gives no image.
std::expected<QByteArray, VLCError> thumbnailPNG(const QImage& source, std::uint32_t width, std::uint32_t height, bool crop);

} // namespace kordo
