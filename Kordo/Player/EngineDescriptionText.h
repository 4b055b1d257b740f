// The name in an engine description of a title or chapter.
#pragma once

#include <QString>

#include <optional>

namespace kordo {

// This engine's Matroska reader puts a space in front of chapter names, and an MP4's unnamed chapter
// reads as an empty text: neither is part of a name.
inline std::optional<QString> engineDescriptionName(const char* text)
{
    if (!text)
        return std::nullopt;
    const QString name = QString::fromUtf8(text).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

} // namespace kordo
