// What enters the library from the screen (picked, dropped and opened files and folders), and how an
// item is opened by its kind.
#include "ZIVOPlayer/Screens/LibraryView.h"

#include "ZIVOPlayer/Core/TextComparison.h"

#include "platform/bookmarks/SecurityScope.h"
#include "platform/workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace zivo {

namespace {

QList<QUrl> localOnly(const QList<QUrl>& urls)
{
    QList<QUrl> local;
    std::ranges::copy_if(urls, std::back_inserter(local), &QUrl::isLocalFile);
    return local;
}

QString cleanPath(const QUrl& url)
{
    return QDir::cleanPath(url.toLocalFile());
}

} // namespace

bool LibraryView::isFolder(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const bookmarks::ScopedSecurityAccess access(path);
    return path.endsWith(u'/') || QFileInfo(path).isDir();
}

void LibraryView::handleImported(const QList<QUrl>& urls)
{
    if (!m_library)
        return;
    QList<QUrl> files;
    for (const QUrl& url : localOnly(urls)) {
        if (isFolder(url))
            m_library->importFolderAsPlaylist(url);
        else
            files.append(url);
    }
    if (!files.isEmpty())
        m_library->importFiles(files);
}

bool LibraryView::handleDrop(const QList<QUrl>& urls)
{
    const QList<QUrl> local = localOnly(urls);
    if (local.isEmpty())
        return false;
    handleImported(local);
    return true;
}

void LibraryView::handleOpenedURL(const QUrl& url)
{
    if (!m_library || !url.isLocalFile())
        return;
    if (isFolder(url)) {
        handleImported({url});
        return;
    }
    m_library->importFiles({url});
    // The item of that very file: two files of one name in different folders are two items. The newest
    // item of the file wins, as the import may just have added it.
    const QString path = cleanPath(url);
    const QString name = QFileInfo(path).fileName();
    const QList<MediaItem>& items = m_library->items();
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        if (!textEquals(item->displayName, name))
            continue;
        const auto location = item->resolvedURL();
        if (location && textEquals(cleanPath(*location), path)) {
            open(*item);
            return;
        }
    }
}

void LibraryView::openItem(const QUuid& itemID)
{
    if (const auto item = libraryItem(itemID))
        open(*item);
}

void LibraryView::open(const MediaItem& item)
{
    if (!m_library)
        return;
    switch (item.kind) {
    case MediaKind::audio:
        if (m_engine)
            m_engine->play(m_library->items(MediaKind::audio), item.id);
        setShowingNowPlaying(true);
        break;
    case MediaKind::video:
        // The two players never sound at once: the music gives way before the video window opens.
        if (m_engine)
            m_engine->pause();
        if (m_videoWindow)
            m_videoWindow->setItem(item);
        openWindow(QStringLiteral("video"));
        break;
    case MediaKind::image: {
        const QList<MediaItem> photos = m_library->items(MediaKind::image);
        const auto found = std::ranges::find(photos, item.id, &MediaItem::id);
        if (found == photos.end())
            return;
        // A fresh request id makes the window start over at this photo, also when it shows it already.
        if (m_photoWindow)
            m_photoWindow->setSelection(PhotoWindowSelection{.id = QUuid::createUuid(), .photos = photos,
                                                             .index = std::distance(photos.begin(), found)});
        openWindow(QStringLiteral("photos"));
        break;
    }
    }
}

void LibraryView::openWindow(const QString& id)
{
    if (m_windowManager)
        m_windowManager->openWindow(id);
}

void LibraryView::showInFileManager(const MediaItem& item)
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
