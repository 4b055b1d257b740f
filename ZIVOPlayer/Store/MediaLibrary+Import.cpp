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

#include <condition_variable>
#include <limits>
#include <mutex>
#include <type_traits>

namespace zivo {

namespace {

// A walk shows its progress once it has run this long, then refreshes it this often.
constexpr std::chrono::milliseconds folderProgressDelay{500};
constexpr std::chrono::milliseconds folderProgressInterval{250};

// Works on the text alone: "/music/a/../b/" becomes "/music/b", while links are not resolved.
// Paths must pass through the same cleaning before they are compared.
QString standardizedPath(const QUrl& url)
{
    return QDir::cleanPath(url.toLocalFile());
}

// Cleaning first matters for folders: "/music/" as it stands would have an empty file name. The
// root stays empty even so, which `folderName` relies on.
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
    // Cleaned as in `standardizedPath`, so that the duplicate tests can compare the two paths
    // directly.
    return QDir::cleanPath(resolution->path);
}

// The file itself is not copied; the item reaches it through the bookmark.
MediaItem newItem(const QUrl& url, MediaKind kind, QByteArray bookmark)
{
    return MediaItem{QUuid::createUuid(), lastPathComponent(url), kind, std::move(bookmark), std::nullopt,
                     referenceDateNow()};
}

// Runs `work` on the thread of `context` and waits for what it returns; nothing when `stop` comes first.
template <typename Work>
auto answerFromThreadOf(QObject* context, std::stop_token stop, Work work) -> std::optional<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    // Shared by the waiting thread and the queued call: when `stop` ends the wait early, the call
    // may still run later and needs somewhere to put its value.
    struct Answer {
        std::mutex mutex;
        std::condition_variable_any given;
        std::optional<Result> value;
    };
    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        context,
        [answer, work]() mutable {
            // Runs before the lock is taken, so a waiter told to stop can leave while the work is
            // still going on.
            Result value = work();
            const std::lock_guard lock(answer->mutex);
            answer->value = std::move(value);
            answer->given.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(answer->mutex);
    // The wait returns what the test says at its end, so an answer that is already there counts
    // even if a stop was requested as well.
    if (!answer->given.wait(lock, stop, [&answer] { return answer->value.has_value(); }))
        return std::nullopt;
    return std::move(answer->value);
}

// A count as the translations take it.
int shownCount(qint64 count)
{
    // 3,000,000,000 is shown as 2,147,483,647 rather than wrapping to a negative number.
    return static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

// The first few names in typographic quotes; the rest are only counted.
QString quotedNames(const QStringList& names)
{
    constexpr qsizetype namedAtMost = 3;
    QStringList quoted;
    // `first` must not be asked for more names than there are, hence the minimum. Of five names
    // three are quoted.
    for (const QString& name : names.first(std::min(names.size(), namedAtMost)))
        quoted.append(u'\u201C' + name + u'\u201D');
    return quoted.join(QStringLiteral(", "));
}

} // namespace

int MediaLibrary::importFiles(const QList<QUrl>& urls)
{
    return importFileList(urls).added;
}

// `items` gets an entry for each URL that was taken, in their order, whether the item is new or
// was already in the library; `added` counts the new ones alone.
MediaLibrary::FilesImport MediaLibrary::importFileList(const QList<QUrl>& urls)
{
    FilesImport result;
    QStringList namesNotTaken;
    QStringList namesMissing;

    // Candidates for the duplicate test by the files' names, so that only items whose name and kind match have
    // their bookmark resolved, and a large library is only read once.
    QHash<QString, QList<qsizetype>> itemsByName;
    // The names being imported become the keys, with empty lists. `indexItem` fills only existing
    // keys, so the rest of the library is passed over.
    for (const QUrl& url : urls)
        itemsByName.insert(comparisonForm(lastPathComponent(url)), {});
    // An item with a local name or without a bookmark has no path in `resolvedPath` and could not
    // match, so it is left out from the start.
    const auto indexItem = [&itemsByName](const MediaItem& item, qsizetype position) {
        if (item.localName || !item.bookmark)
            return;
        if (const auto sameName = itemsByName.find(comparisonForm(item.displayName)); sameName != itemsByName.end())
            sameName->append(position);
    };
    // Positions count the library's items, then the new ones, which join the library in one change at the end.
    const QList<MediaItem>& items = m_items.list();
    QList<MediaItem> added;
    // With 10 items in the library, position 9 is its last item and position 12 is `added[2]`. The
    // reference holds only until the next append to `added`.
    const auto itemAt = [&items, &added](qsizetype position) -> const MediaItem& {
        return position < items.size() ? items.at(position) : added.at(position - items.size());
    };
    for (qsizetype position = 0; position < items.size(); ++position)
        indexItem(items.at(position), position);

    for (const QUrl& url : urls) {
        const QString path = standardizedPath(url);
        // Held to the end of this round, so that classifying, the test for existence and the
        // making of the bookmark all happen under it.
        const bookmarks::ScopedSecurityAccess access(path);
        const auto kind = classify(url);
        if (!kind) {
            (QFileInfo::exists(path) ? namesNotTaken : namesMissing).append(lastPathComponent(url));
            continue;
        }
        const QList<qsizetype> sameName = itemsByName.value(comparisonForm(lastPathComponent(url)));
        // The kind is compared first because resolving a bookmark is the costly part.
        const auto duplicate = std::find_if(sameName.cbegin(), sameName.cend(), [&](qsizetype position) {
            const MediaItem& item = itemAt(position);
            return item.kind == *kind && resolvedPath(item) == path;
        });
        if (duplicate != sameName.cend()) {
            result.items.append(itemAt(*duplicate));
            continue;
        }
        auto bookmark = bookmarks::createBookmark(path);
        if (!bookmark) {
            namesMissing.append(lastPathComponent(url));
            continue;
        }
        added.append(newItem(url, *kind, std::move(*bookmark)));
        // Indexed at once, so that the same file given twice in `urls` finds the item just made
        // and is not added again. With 10 items in the library the first new one gets position 10.
        indexItem(added.last(), items.size() + added.size() - 1);
        result.items.append(added.last());
        ++result.added;
    }

    // One change, one signal and one save for the whole import. It comes after the loop because
    // the positions above count on the library's list staying as it was.
    if (result.added > 0) {
        m_items.change([&added](QList<MediaItem>& list) { list.append(std::move(added)); });
        announceAppendedItems();
        saveItems();
    }
    reconcile();
    QStringList sentences;
    if (namesNotTaken.size() == 1)
        sentences.append(tr("%1 wasn't recognised as audio, video or a photo.").arg(quotedNames(namesNotTaken)));
    else if (namesNotTaken.size() > 1)
        sentences.append(tr("%n files weren't recognised as audio, video or photos (%1).", nullptr,
                            static_cast<int>(namesNotTaken.size()))
                             .arg(quotedNames(namesNotTaken)));
    if (namesMissing.size() == 1)
        sentences.append(tr("“%1” can't be found any more. It may have been moved or deleted.").arg(namesMissing.front()));
    else if (namesMissing.size() > 1)
        sentences.append(tr("%n files can't be found (%1).", nullptr, static_cast<int>(namesMissing.size()))
                             .arg(quotedNames(namesMissing)));
    // Both kinds of trouble may be told in one message. With none, the last message is left alone.
    if (!sentences.isEmpty())
        setLastMessage(sentences.join(u' '));
    return result;
}

// The flag is set only while the signal is being delivered: a directly connected handler can read
// it, a queued one would find it false again.
void MediaLibrary::announceAppendedItems()
{
    m_changeOnlyAppended = true;
    emit itemsChanged();
    m_changeOnlyAppended = false;
}

// A trailing slash alone is enough, even when nothing lies at the path.
bool MediaLibrary::isFolder(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const bookmarks::ScopedSecurityAccess access(path);
    return path.endsWith(u'/') || QFileInfo(path).isDir();
}

// Returns the items of the files alone. Folders are walked in the background and their items
// arrive later; URLs that are not local are skipped without a message.
QList<MediaItem> MediaLibrary::importURLs(const QList<QUrl>& urls)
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
    if (files.isEmpty())
        return {};
    return importFileList(files).items;
}

// Searches from the end, so that among items for the same file the one added last is found. Names
// are compared first, to spare working out the location of every item.
std::optional<MediaItem> MediaLibrary::itemOfFile(const QUrl& url) const
{
    const QString path = standardizedPath(url);
    const QString name = QFileInfo(path).fileName();
    for (auto item = m_items.list().crbegin(); item != m_items.list().crend(); ++item) {
        if (!textEquals(item->displayName, name))
            continue;
        const auto location = item->resolvedURL();
        if (location && textEquals(standardizedPath(*location), path))
            return *item;
    }
    return std::nullopt;
}

// Queues one job: it walks the folder, fetches the library's list from the GUI thread, matches the
// files against it and hands the result back there. The entries of `m_folderImports` must stand in
// the order in which the jobs finish, since finishing takes the first one.
void MediaLibrary::importFolderAsPlaylist(const QUrl& folder)
{
    if (!m_walker)
        m_walker = std::make_unique<base::WorkQueue>("zivo.folder-walk");
    auto counts = std::make_shared<FolderWalkCounts>();
    m_folderImports.append({folderName(folder), counts});
    // Started for the first folder only; when a walk finishes with others waiting,
    // `finishFolderImport` starts it again for the next.
    if (m_folderImports.size() == 1)
        m_folderProgressTimer.start(folderProgressDelay);
    m_walker->async([this, path = standardizedPath(folder), counts, open = m_openFolder, stop = m_stopWalks.get_token()] {
        // Shared with the call that finishes on the GUI thread, which may still hold it after a
        // stop has ended the wait here.
        auto match = std::make_shared<FolderMatch>();
        {
            const bookmarks::ScopedSecurityAccess access(path);
            match->walked = audioFilesBelow(path, stop, *counts, open);
        }
        // The files are matched here, against the items as the GUI thread has them, so that the GUI thread only
        // appends what is new. Items that changed meanwhile are taken again. A library being destroyed stops the
        // walks before it waits for this job: it is still there whenever an answer comes.
        while (!stop.stop_requested()) {
            // Copying the list only shares its data, so the GUI thread is held up briefly however
            // large the library is.
            auto items = answerFromThreadOf(this, stop, [this] { return m_items.list(); });
            if (!items)
                break;
            match->matchedItems = std::move(*items);
            matchFolderFiles(*match);
            const auto finished = answerFromThreadOf(this, stop, [this, match] { return finishFolderImport(*match); });
            // False means that the library changed during matching. The loop then matches again
            // with a fresh list, but does not walk the folder again.
            if (!finished || *finished)
                break;
        }
        // What the walk found and the library's list as it was are let go of here, not on the GUI thread.
        match->walked.reset();
        match->matchedItems = {};
        match->items = {};
    });
}

// Leaves in `entries` the ids for the playlist, in the order of the walk, and in `items` the
// library's list followed by the new items. It may run several times for one walk, so it starts
// afresh each time.
void MediaLibrary::matchFolderFiles(FolderMatch& match)
{
    match.entries.clear();
    // The two share their data until the first append gives `items` its own. `matchedItems` must
    // stay untouched, because finishing compares it with the library's list by sharing.
    match.items = match.matchedItems;
    if (!match.walked)
        return;
    QHash<QString, QUuid> itemByPath;
    // `std::as_const` is needed: a plain loop would detach `matchedItems` from the library's list,
    // finishing would take that for a change, and the job would match for ever.
    for (const MediaItem& item : std::as_const(match.matchedItems)) {
        if (const auto path = resolvedPath(item))
            itemByPath.insert(*path, item.id);
    }
    match.entries.reserve(match.walked->files.size());
    for (const FoundAudioFile& file : std::as_const(match.walked->files)) {
        if (const auto existing = itemByPath.constFind(file.path); existing != itemByPath.cend()) {
            match.entries.append(*existing);
            continue;
        }
        match.items.append(newItem(QUrl::fromLocalFile(file.path), MediaKind::audio, file.bookmark));
        // Entered at once, so that a path met a second time in the walk reuses this item.
        itemByPath.insert(file.path, match.items.last().id);
        match.entries.append(match.items.last().id);
    }
}

// Runs on the GUI thread, so the library cannot change between the test and the append. It refuses
// before touching any state, which lets the job simply try again.
bool MediaLibrary::finishFolderImport(FolderMatch& match)
{
    // The matched list shares the library's: any change of the library's list since gave it a list of its own.
    if (!m_items.list().isSharedWith(match.matchedItems))
        return false;
    const FolderImport finished = m_folderImports.takeFirst();
    // Clears the finished folder's line; the next folder has to run for the full delay before it
    // shows its own.
    setFolderProgress(QString());
    if (m_folderImports.isEmpty())
        m_folderProgressTimer.stop();
    else
        m_folderProgressTimer.start(folderProgressDelay);
    const bool madePlaylist = makeFolderPlaylist(finished.folderName, match).has_value();
    emit folderImportFinished(madePlaylist);
    return true;
}

void MediaLibrary::showFolderProgress()
{
    if (m_folderImports.isEmpty())
        return;
    const FolderImport& running = m_folderImports.first();
    setFolderProgress(tr("Looking for audio files in “%1”… %2 in %3")
                          .arg(running.folderName, tr("%n found", nullptr, shownCount(running.counts->audioFiles)),
                               tr("%n folders", nullptr, shownCount(running.counts->folders))));
    // The first tick comes after the longer delay; from then on the timer runs at the shorter
    // interval, until the next folder starts it with the delay again.
    m_folderProgressTimer.setInterval(folderProgressInterval);
}

void MediaLibrary::setFolderProgress(const QString& progress)
{
    // The timer also ticks when no count has moved; an equal text sends no signal.
    if (progress == m_folderProgress)
        return;
    m_folderProgress = progress;
    emit folderProgressChanged();
}

// Nothing is created for a folder without usable audio files, only a message set. A walk without a
// result counts as one that left nothing out, and so reports that no audio files were found.
std::optional<Playlist> MediaLibrary::makeFolderPlaylist(const QString& folderName, FolderMatch& match)
{
    const LeftOutAudioFiles leftOut = match.walked ? match.walked->leftOut : LeftOutAudioFiles{};
    if (match.entries.isEmpty()) {
        setLastMessage(leftOut.total() > 0
                           ? tr("No audio files in “%1” could be added.").arg(folderName) + u' ' + leftOutSentences(leftOut)
                           : tr("No audio files were found in “%1”.").arg(folderName));
        return std::nullopt;
    }
    // Longer means that there are new items. With 200 items in the library and 12 files of which 7
    // are known, `items` has 205. Replacing the whole list is sound only because
    // `finishFolderImport` has just found the library unchanged, and it counts as an append since
    // the old items stand first.
    if (match.items.size() > m_items.list().size()) {
        m_items.change([&match](QList<MediaItem>& list) { list = std::move(match.items); });
        announceAppendedItems();
        saveItems();
    }
    // Made after the items have joined the library, so that handlers of `playlistsChanged` can
    // find each track.
    const Playlist playlist{QUuid::createUuid(), folderName, std::move(match.entries), referenceDateNow()};
    m_playlists.append(playlist);
    emit playlistsChanged();
    savePlaylists();
    // Counts the tracks of the playlist, not the new items: 12 in the example above, not 5.
    QString message = tr("Created playlist “%1” with %n tracks.", nullptr, static_cast<int>(playlist.itemIDs.size()))
                          .arg(folderName);
    if (leftOut.total() > 0)
        message += u' ' + leftOutSentences(leftOut);
    setLastMessage(message);
    return playlist;
}

QString MediaLibrary::folderName(const QUrl& folder)
{
    // Only the root has no name of its own.
    const QString name = lastPathComponent(folder);
    return name.isEmpty() ? tr("File System") : name;
}

// One sentence for each reason that occurred, and an empty text when there was none. The callers
// ask for the total first, so that no stray space is added to their message.
QString MediaLibrary::leftOutSentences(const LeftOutAudioFiles& leftOut)
{
    QStringList sentences;
    if (leftOut.undecodablePaths > 0)
        sentences.append(tr("%n audio files were left out: their paths aren't valid UTF-8.", nullptr,
                            shownCount(leftOut.undecodablePaths)));
    if (leftOut.tooLongPaths > 0)
        sentences.append(tr("%n audio files were left out: their paths are longer than the system allows.", nullptr,
                            shownCount(leftOut.tooLongPaths)));
    if (leftOut.unreadable > 0)
        sentences.append(tr("%n audio files were left out: they couldn't be read.", nullptr, shownCount(leftOut.unreadable)));
    return sentences.join(u' ');
}

} // namespace zivo
