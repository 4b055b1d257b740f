// What enters the library from the screen (dropped files and folders), and what opens an item.
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"

#include "platform/bookmarks/SecurityScope.h"
#include "platform/workspace/Workspace.h"

namespace zivo {

bool LibraryScreenModel::handleDrop(const QList<QUrl>& urls)
{
    if (!m_library || std::ranges::none_of(urls, &QUrl::isLocalFile))
        return false;
    m_library->importURLs(urls);
    return true;
}

void LibraryScreenModel::openItem(const QUuid& itemID)
{
    if (const auto item = libraryItem(itemID))
        open(*item);
}

void LibraryScreenModel::open(const MediaItem& item)
{
    if (m_opener)
        m_opener->open(item);
}

void LibraryScreenModel::showInFileManager(const MediaItem& item)
{
    const auto location = item.resolvedURL();
    if (!location)
        return;
    // A copy in the Documents folder needs no scope; a file of the user's is read only inside one.
    std::optional<bookmarks::ScopedSecurityAccess> access;
    if (!item.localName)
        access.emplace(location->toLocalFile());
    workspace::activateFileViewerSelectingURLs({*location});
}

} // namespace zivo
