// Import of picked files and of folders, which become playlists of the audio files inside them.
#include "ZIVOPlayer/Store/MediaLibrary.h"

#include "ZIVOPlayer/Store/ReferenceDate.h"
#include "ZIVOPlayer/Core/TextComparison.h"

#include "platform/base/WorkQueue.h"
#include "platform/bookmarks/Bookmark.h"
#include "platform/bookmarks/SecurityScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>


namespace zivo {

namespace {

// A walk shows its progress once it has run this long, then refreshes it this often.
constexpr std::chrono::milliseconds folderProgressDelay{500};
constexpr std::chrono::milliseconds folderProgressInterval{250};

QString standardizedPath(const QUrl& url)
{
    return QDir::cleanPath(url.toLocalFile());
}

QString lastPathComponent(const QUrl& url)
{
    return QFileInfo(standardizedPath(url)).fileName();
}

// Where an item reached by its bookmark lies; nothing for a Documents copy or a bookmark that no
// longer resolves.
std::optional<QString> resolvedPath(const MediaItem& item)
{
    if (item.localName || !item.bookmark)
        return std::nullopt;
    const auto resolution = bookmarks::resolveBookmark(*item.bookmark);
    if (!resolution)
        return std::nullopt;
    return QDir::cleanPath(resolution->path);
}

MediaItem newItem(const QUrl& url, MediaKind kind, QByteArray bookmark)
{
    return MediaItem{QUuid::createUuid(), lastPathComponent(url), kind, std::move(bookmark), std::nullopt,
                     referenceDateNow()};
}

// The first few names in typographic quotes; the rest are only counted.
QString quotedNames(const QStringList& names)
{
    constexpr qsizetype namedAtMost = 3;
    QStringList quoted;
    for (const QString& name : names.first(std::min(names.size(), namedAtMost)))
        quoted.append(u'\u201C' + name + u'\u201D');
    return quoted.join(QStringLiteral(", "));
}

} // namespace

int MediaLibrary::importFiles(const QList<QUrl>& urls)
{
    int added = 0;
    QStringList namesNotTaken;
    QStringList namesMissing;

    // Candidates for the duplicate test by name, so that only items whose name and kind match have
    // their bookmark resolved.
    QHash<QString, QList<qsizetype>> itemsByName;
    const auto indexItem = [&itemsByName](const MediaItem& item, qsizetype position) {
        if (!item.localName && item.bookmark)
            itemsByName[comparisonForm(item.displayName)].append(position);
    };
    for (qsizetype position = 0; position < m_items.size(); ++position)
        indexItem(m_items[position], position);

    for (const QUrl& url : urls) {
        const QString path = standardizedPath(url);
        const bookmarks::ScopedSecurityAccess access(path);
        const auto kind = classify(url);
        if (!kind) {
            (QFileInfo::exists(path) ? namesNotTaken : namesMissing).append(lastPathComponent(url));
            continue;
        }
        const QList<qsizetype> sameName = itemsByName.value(comparisonForm(lastPathComponent(url)));
        const bool duplicate = std::any_of(sameName.cbegin(), sameName.cend(), [&](qsizetype position) {
            const MediaItem& item = m_items[position];
            return item.kind == *kind && resolvedPath(item) == path;
        });
        if (duplicate)
            continue;
        auto bookmark = bookmarks::createBookmark(path);
        if (!bookmark) {
            namesMissing.append(lastPathComponent(url));
            continue;
        }
        m_items.append(newItem(url, *kind, std::move(*bookmark)));
        indexItem(m_items.last(), m_items.size() - 1);
        ++added;
    }

    if (added > 0) {
        emit itemsChanged();
        saveItems();
    }
    reconcile();
    QStringList sentences;
    if (namesNotTaken.size() == 1)
        sentences.append(tr("%1 wasn't recognised as audio, video or a photo.").arg(quotedNames(namesNotTaken)));
    else if (namesNotTaken.size() > 1)
        sentences.append(tr("%1 files weren't recognised as audio, video or photos (%2).")
                             .arg(QString::number(namesNotTaken.size()), quotedNames(namesNotTaken)));
    if (namesMissing.size() == 1)
        sentences.append(tr("“%1” can't be found any more. It may have been moved or deleted.").arg(namesMissing.front()));
    else if (namesMissing.size() > 1)
        sentences.append(tr("%1 files can't be found (%2).").arg(QString::number(namesMissing.size()), quotedNames(namesMissing)));
    if (!sentences.isEmpty())
        setLastMessage(sentences.join(u' '));
    return added;
}

bool MediaLibrary::isFolder(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const bookmarks::ScopedSecurityAccess access(path);
    return path.endsWith(u'/') || QFileInfo(path).isDir();
}

void MediaLibrary::importURLs(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        if (isFolder(url))
            importFolderAsPlaylist(url);
        else
            files.append(url);
    }
    if (!files.isEmpty())
        importFiles(files);
}

std::optional<MediaItem> MediaLibrary::itemOfFile(const QUrl& url) const
{
    const QString path = standardizedPath(url);
    const QString name = QFileInfo(path).fileName();
    for (auto item = m_items.crbegin(); item != m_items.crend(); ++item) {
        if (!textEquals(item->displayName, name))
            continue;
        const auto location = item->resolvedURL();
        if (location && textEquals(standardizedPath(*location), path))
            return *item;
    }
    return std::nullopt;
}

void MediaLibrary::importFolderAsPlaylist(const QUrl& folder)
{
    if (!m_walker)
        m_walker = std::make_unique<base::WorkQueue>("zivo.folder-walk");
    auto counts = std::make_shared<FolderWalkCounts>();
    m_folderImports.append({lastPathComponent(folder), counts});
    if (m_folderImports.size() == 1)
        m_folderProgressTimer.start(folderProgressDelay);
    m_walker->async([this, path = standardizedPath(folder), counts, open = m_openFolder, stop = m_stopWalks.get_token()] {
        std::optional<QList<FoundAudioFile>> files;
        {
            const bookmarks::ScopedSecurityAccess access(path);
            files = audioFilesBelow(path, stop, *counts, open);
        }
        // A library being destroyed waits for this job: it is still there to receive the result.
        if (!stop.stop_requested())
            QMetaObject::invokeMethod(this, [this, files = std::move(files)] { finishFolderImport(files); }, Qt::QueuedConnection);
    });
}

void MediaLibrary::finishFolderImport(const std::optional<QList<FoundAudioFile>>& files)
{
    const FolderImport finished = m_folderImports.takeFirst();
    setFolderProgress(QString());
    if (m_folderImports.isEmpty())
        m_folderProgressTimer.stop();
    else
        m_folderProgressTimer.start(folderProgressDelay);
    const bool madePlaylist = makeFolderPlaylist(finished.folderName, files).has_value();
    emit folderImportFinished(madePlaylist);
}

void MediaLibrary::showFolderProgress()
{
    if (m_folderImports.isEmpty())
        return;
    const FolderImport& running = m_folderImports.first();
    setFolderProgress(tr("Looking for audio files in “%1”… %2 found in %3 folders")
                          .arg(running.folderName, QString::number(running.counts->audioFiles.load()),
                               QString::number(running.counts->folders.load())));
    m_folderProgressTimer.setInterval(folderProgressInterval);
}

void MediaLibrary::setFolderProgress(const QString& progress)
{
    if (progress == m_folderProgress)
        return;
    m_folderProgress = progress;
    emit folderProgressChanged();
}

std::optional<Playlist> MediaLibrary::makeFolderPlaylist(const QString& folderName,
                                                         const std::optional<QList<FoundAudioFile>>& files)
{
    const QString noAudioMessage = tr("No audio files were found in “%1”.").arg(folderName);
    if (!files) {
        setLastMessage(noAudioMessage);
        return std::nullopt;
    }

    QHash<QString, QUuid> itemByPath;
    for (const MediaItem& item : std::as_const(m_items)) {
        if (const auto path = resolvedPath(item))
            itemByPath.insert(*path, item.id);
    }

    QList<QUuid> entries;
    bool addedItems = false;
    for (const FoundAudioFile& file : *files) {
        if (const auto existing = itemByPath.constFind(file.path); existing != itemByPath.cend()) {
            entries.append(*existing);
            continue;
        }
        m_items.append(newItem(QUrl::fromLocalFile(file.path), MediaKind::audio, file.bookmark));
        itemByPath.insert(file.path, m_items.last().id);
        entries.append(m_items.last().id);
        addedItems = true;
    }

    if (entries.isEmpty()) {
        setLastMessage(noAudioMessage);
        return std::nullopt;
    }
    if (addedItems) {
        emit itemsChanged();
        saveItems();
    }
    const Playlist playlist{QUuid::createUuid(), folderName, entries, referenceDateNow()};
    m_playlists.append(playlist);
    emit playlistsChanged();
    savePlaylists();
    setLastMessage(tr("Created playlist “%1” with %2 tracks.").arg(folderName, QString::number(entries.size())));
    return playlist;
}

} // namespace zivo
