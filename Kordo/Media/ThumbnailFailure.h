// The failures of a thumbnail request, one text each.
#pragma once

#include "Kordo/Base/VLCError.h"

#include <string>

namespace kordo::thumbnailFailure {

inline VLCError refused() { return VLCError::operationFailed("Generate thumbnail"); }
inline VLCError cancelled() { return VLCError::operationFailed("Generate thumbnail: cancelled"); }
inline VLCError noImage() { return VLCError::operationFailed("Generate thumbnail: no image produced"); }
inline VLCError emptyBuffer() { return VLCError::operationFailed("Generate thumbnail: empty buffer"); }

} // namespace kordo::thumbnailFailure
