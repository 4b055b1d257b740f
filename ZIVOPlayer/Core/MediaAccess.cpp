/*
 * Pairs each granted security scope with one release.
 */
#include "ZIVOPlayer/Core/MediaAccess.h"

#include "platform/bookmarks/SecurityScope.h"

namespace zivo {

MediaAccess::~MediaAccess()
{
    close();
}

std::optional<QUrl> MediaAccess::open(const MediaItem& item)
{
    close();
    auto location = item.resolvedURL();
    // Remembered only when the start succeeded, so `close` never stops a scope that was not
    // started; local copies skip this.
    if (location && !item.localName && bookmarks::startAccessingSecurityScopedResource(location->toLocalFile()))
        m_openURL = location;
    return location;
}

void MediaAccess::close()
{
    if (!m_openURL)
        return;
    bookmarks::stopAccessingSecurityScopedResource(m_openURL->toLocalFile());
    m_openURL.reset();
}

} // namespace zivo
