// The security scope of the one file a reader has open. Each reader of files owns one.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QUrl>

#include <optional>

namespace zivo {

class MediaAccess {
public:
    MediaAccess() = default;
    ~MediaAccess();
    MediaAccess(const MediaAccess&) = delete;
    MediaAccess& operator=(const MediaAccess&) = delete;

    // Closes the scope held so far, then returns the item's location (nothing when it has none) and
    // holds its scope if one was needed and granted. A refused scope still returns the location.
    std::optional<QUrl> open(const MediaItem& item);
    void close();

    const std::optional<QUrl>& openURL() const { return m_openURL; }

private:
    std::optional<QUrl> m_openURL;
};

} // namespace zivo
