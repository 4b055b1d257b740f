// What a library file is, and the rule that decides it from a file name.
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace zivo {

enum class MediaKind { audio, video, image };

inline constexpr std::array allMediaKinds{MediaKind::audio, MediaKind::video, MediaKind::image};

// The stored form: "audio", "video" or "image".
QString rawValue(MediaKind kind);

// Exact match of a stored form; any other text (also another capitalisation) gives nothing.
std::optional<MediaKind> mediaKindFromRawValue(QStringView text);

// Decides by the file name's extension alone; the file is never read.
std::optional<MediaKind> classify(const QUrl& url);

size_t qHash(MediaKind kind, size_t seed = 0) noexcept;

} // namespace zivo
