// The kind of a media as the engine classifies it.
#pragma once

#include <QString>

namespace kordo {

// In the order of the engine's values 0 to 5.
enum class MediaType { unknown, file, directory, disc, stream, playlist };

// Any value outside the engine's range reads as unknown.
MediaType mediaTypeFromEngine(int value);
QString description(MediaType type);

} // namespace kordo
