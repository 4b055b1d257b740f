// Library items of generated media, as an import makes them: a bookmark to the file.
#pragma once

#include "tests/support/TestSupport.h"

#include "ZIVOPlayer/Core/MediaItem.h"
#include "platform/bookmarks/Bookmark.h"

#include <QUuid>

#include <string>

namespace zivo::test {

inline MediaItem fixtureItem(const std::string& fixture, MediaKind kind = MediaKind::audio)
{
    const QString path = QString::fromStdString(mediaPath(fixture).string());
    return {.id = QUuid::createUuid(), .displayName = QString::fromStdString(fixture), .kind = kind,
            .bookmark = bookmarks::createBookmark(path), .localName = std::nullopt, .dateAdded = 0};
}

} // namespace zivo::test
