// Cuts a thumbnail that covers its box down to the box, around the picture's middle.
#pragma once

#include "Kordo/Base/VLCError.h"

#include <QByteArray>

#include <cstdint>
#include <expected>

namespace kordo {

// `png` must be at least `width` x `height`; the result is a PNG of exactly that size.
std::expected<QByteArray, VLCError> thumbnailCroppedToBox(const QByteArray& png, std::uint32_t width, std::uint32_t height);

} // namespace kordo
