// The screen's state: models, filter, selection, dialogs and the "Heads up" message.
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"

namespace zivo {

// Members are built in declaration order, and m_selectedIDs is declared before m_rows, so the set
// already exists when the rows receive it. Keep that order in the header.
LibraryScreenModel::LibraryScreenModel(QObject* parent)
    : QObject(parent)
    , m_rows(new LibraryRows(m_selectedIDs, this))
    , m_playlistRows(new PlaylistRows(this))
{
}

void LibraryScreenModel::setLibrary(MediaLibrary* library)
{
    if (library == m_library)
        return;
    // Every connection below has this object as receiver or context, so one disconnect ends them
    // all, lambdas included. m_library is a QPointer and reads as null once the library is
    // destroyed.
    if (m_library)
        disconnect(m_library, nullptr, this, nullptr);
    m_library = library;
    if (library) {
        connect(library, &MediaLibrary::itemsChanged, this, [this] {
            // After a pure append no selected item can have gone, so the rows are extended and the
            // selection needs no pruning. Any other change rebuilds the rows and then prunes.
            if (m_library->changeOnlyAppended()) {
                appendVisibleItems();
                return;
            }
            refreshVisibleItems();
            pruneSelection();
        });
        connect(library, &MediaLibrary::playlistsChanged, this, &LibraryScreenModel::refreshPlaylists);
        connect(library, &MediaLibrary::lastMessageChanged, this, &LibraryScreenModel::headsUpChanged);
        connect(library, &MediaLibrary::folderImportFinished, this, [this](bool madePlaylist) {
            if (madePlaylist)
                setFilter(LibraryFilter::playlists);
        });
    }
    // Runs for a null library too: the rows and playlists become empty, and pruning finds no items
    // and so clears the selection.
    refreshVisibleItems();
    pruneSelection();
    refreshPlaylists();
    emit headsUpChanged();
    emit modelsChanged();
}

void LibraryScreenModel::setEngine(AudioPlayerEngine* engine)
{
    if (engine == m_engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (engine) {
        connect(engine, &AudioPlayerEngine::currentItemChanged, this, &LibraryScreenModel::refreshNowPlaying);
        connect(engine, &AudioPlayerEngine::isPlayingChanged, this, &LibraryScreenModel::refreshNowPlaying);
        connect(engine, &AudioPlayerEngine::errorMessageChanged, this, &LibraryScreenModel::headsUpChanged);
    }
    // A new player may already have a current item, and a null one has none, so the marked row is
    // recomputed without waiting for a signal.
    refreshNowPlaying();
    emit headsUpChanged();
    emit modelsChanged();
}

void LibraryScreenModel::setOpener(ItemOpener* opener)
{
    if (opener == m_opener)
        return;
    if (m_opener)
        disconnect(m_opener, nullptr, this, nullptr);
    m_opener = opener;
    if (opener)
        connect(opener, &ItemOpener::audioOpened, this, [this] { setShowingNowPlaying(true); });
    emit modelsChanged();
}

void LibraryScreenModel::refreshVisibleItems()
{
    // The playlists filter has no item kind, so it is tested before kind() is asked and the item
    // rows are emptied instead.
    m_rows->setItems(m_library && !showingPlaylists() ? m_library->items(kind(m_filter)) : QList<MediaItem>());
    emit visibleItemsChanged();
}

// Hands over the filter's whole list, old items included, not just the new ones. The signal goes
// out under the playlists filter as well, because emptyTitle depends on the entire library.
void LibraryScreenModel::appendVisibleItems()
{
    if (!showingPlaylists())
        m_rows->extend(m_library->items(kind(m_filter)));
    emit visibleItemsChanged();
}

void LibraryScreenModel::refreshPlaylists()
{
    m_playlistRows->setPlaylists(m_library ? m_library->playlists() : QList<Playlist>());
    emit playlistsChanged();
}

void LibraryScreenModel::refreshNowPlaying()
{
    const auto current = m_engine ? m_engine->currentItem() : std::nullopt;
    // Turns the optional item into an optional id; no player or no current item both give an empty
    // id.
    m_rows->setNowPlaying(current.transform([](const MediaItem& item) { return item.id; }), m_engine && m_engine->isPlaying());
}

void LibraryScreenModel::setFilter(LibraryFilter filter)
{
    if (filter == m_filter)
        return;
    // The filter must change before the refresh, which reads it to choose the items.
    m_filter = filter;
    emit filterChanged();
    refreshVisibleItems();
    setSelectedIDs({});
}

void LibraryScreenModel::setFilterIndex(int index)
{
    // Out-of-range indexes are ignored. filterIndex() returns the enum's value while this looks up
    // a position in allLibraryFilters, so the two agree only as long as the array follows the
    // enum's order.
    if (index >= 0 && index < static_cast<int>(allLibraryFilters.size()))
        setFilter(allLibraryFilters[static_cast<std::size_t>(index)]);
}

QStringList LibraryScreenModel::filterTitles()
{
    QStringList titles;
    for (const LibraryFilter filter : allLibraryFilters)
        titles.append(tr(rawValue(filter)));
    return titles;
}

QString LibraryScreenModel::emptyTitle() const
{
    if (!m_library || m_library->items().isEmpty())
        return tr("Your library is empty");
    return tr("Nothing here yet");
}

QList<MediaItem> LibraryScreenModel::selectedItems() const
{
    QList<MediaItem> selected;
    if (!m_library || m_selectedIDs.empty())
        return selected;
    // Walking the library instead of the id set gives library order and leaves out ids whose item
    // is gone; pruneSelection() relies on the latter.
    for (const MediaItem& item : m_library->items()) {
        if (m_selectedIDs.contains(item.id))
            selected.append(item);
    }
    return selected;
}

bool LibraryScreenModel::selectionHasAudio() const
{
    const QList<MediaItem> selected = selectedItems();
    return std::ranges::any_of(selected, [](const MediaItem& item) { return item.kind == MediaKind::audio; });
}

void LibraryScreenModel::pruneSelection()
{
    if (m_selectedIDs.empty())
        return;
    ItemIDSet existing;
    for (const MediaItem& item : selectedItems())
        existing.insert(item.id);
    // The surviving ids are a subset of the selection, so equal sizes mean equal sets. With three
    // ids selected and one item gone, 2 differs from 3 and the smaller set replaces the old one.
    if (existing.size() != m_selectedIDs.size())
        setSelectedIDs(std::move(existing));
}

void LibraryScreenModel::setSelecting(bool selecting)
{
    if (selecting == m_selecting)
        return;
    m_selecting = selecting;
    emit selectingChanged();
}

void LibraryScreenModel::setSelectedIDs(ItemIDSet ids)
{
    if (ids == m_selectedIDs)
        return;
    // Collects the ids whose state flips, so that the rows hear only of those. Going from {A, B}
    // to {B, C} reports A and C, not B. This has to be done before the old set is overwritten.
    QList<QUuid> changed;
    for (const QUuid& id : std::as_const(m_selectedIDs)) {
        if (!ids.contains(id))
            changed.append(id);
    }
    for (const QUuid& id : std::as_const(ids)) {
        if (!m_selectedIDs.contains(id))
            changed.append(id);
    }
    m_selectedIDs = std::move(ids);
    m_rows->selectionChanged(changed);
    emit selectionChanged();
}

void LibraryScreenModel::toggleSelecting()
{
    // Leaving selection mode clears the selection; entering it leaves the ids as they are.
    setSelecting(!m_selecting);
    if (!m_selecting)
        setSelectedIDs({});
}

void LibraryScreenModel::handleTap(const QUuid& itemID)
{
    if (!m_selecting) {
        openItem(itemID);
        return;
    }
    // Works on a copy, since setSelectedIDs() compares the new set with the current one to find
    // what changed. An erase count of 0 means the item was not selected, so it is added.
    ItemIDSet ids = m_selectedIDs;
    if (ids.erase(itemID) == 0)
        ids.insert(itemID);
    setSelectedIDs(std::move(ids));
}

void LibraryScreenModel::setShowingNowPlaying(bool showing)
{
    if (showing == m_showingNowPlaying)
        return;
    m_showingNowPlaying = showing;
    emit showingNowPlayingChanged();
}

void LibraryScreenModel::startImport(bool folder)
{
    // Set before the signal, because importing and pickingFolder share importingChanged.
    m_pickingFolder = folder;
    m_importing = true;
    emit importingChanged();
}

void LibraryScreenModel::finishImport(const QList<QUrl>& picked)
{
    // The picker's state is closed before the import starts, and also when nothing was picked.
    if (m_importing) {
        m_importing = false;
        emit importingChanged();
    }
    if (m_library && !picked.isEmpty())
        m_library->importURLs(picked);
}

void LibraryScreenModel::setShowingNewPlaylist(bool showing)
{
    if (showing == m_showingNewPlaylist)
        return;
    m_showingNewPlaylist = showing;
    emit showingNewPlaylistChanged();
}

void LibraryScreenModel::setNewPlaylistName(const QString& name)
{
    if (name == m_newPlaylistName)
        return;
    m_newPlaylistName = name;
    emit newPlaylistNameChanged();
}

void LibraryScreenModel::beginNewPlaylist(const QList<MediaItem>& items)
{
    // The items wait here until createPlaylist() or cancelNewPlaylist() clears them. The name is
    // emptied before the dialog shows, so no earlier name appears in it.
    m_newPlaylistItems = items;
    setNewPlaylistName(QString());
    setShowingNewPlaylist(true);
}

void LibraryScreenModel::newEmptyPlaylist()
{
    beginNewPlaylist({});
}

void LibraryScreenModel::createPlaylist()
{
    if (m_library)
        m_library->createPlaylist(m_newPlaylistName, m_newPlaylistItems);
    m_newPlaylistItems.clear();
    setShowingNewPlaylist(false);
    // Creating a playlist ends selection mode, whereas cancelling the dialog keeps the mode and
    // the selection.
    if (m_selecting) {
        setSelecting(false);
        setSelectedIDs({});
    }
}

void LibraryScreenModel::cancelNewPlaylist()
{
    m_newPlaylistItems.clear();
    setShowingNewPlaylist(false);
}

void LibraryScreenModel::setRenameTarget(std::optional<Playlist> target)
{
    if (target == m_renameTarget)
        return;
    m_renameTarget = std::move(target);
    emit renameTargetChanged();
}

void LibraryScreenModel::setRenameText(const QString& text)
{
    if (text == m_renameText)
        return;
    m_renameText = text;
    emit renameTextChanged();
}

void LibraryScreenModel::beginRename(const QUuid& playlistID)
{
    if (!m_library)
        return;
    const QList<Playlist>& playlists = m_library->playlists();
    const auto playlist = std::ranges::find(playlists, playlistID, &Playlist::id);
    if (playlist == playlists.end())
        return;
    // The text goes in first, because setting the target is what makes renaming() true; the dialog
    // then opens with the current name. The target is a copy, so it outlives changes to the
    // library's list.
    setRenameText(playlist->name);
    setRenameTarget(*playlist);
}

void LibraryScreenModel::confirmRename()
{
    if (m_renameTarget && m_library)
        m_library->renamePlaylist(m_renameTarget->id, m_renameText);
    // Clearing the target closes the dialog, even when there was no library to rename in.
    setRenameTarget(std::nullopt);
}

void LibraryScreenModel::cancelRename()
{
    setRenameTarget(std::nullopt);
}

void LibraryScreenModel::deletePlaylist(const QUuid& playlistID)
{
    if (!m_library)
        return;
    // Edits a copy and hands it back whole, then saves. An unknown id removes nothing, so the
    // library is neither changed nor saved.
    QList<Playlist> playlists = m_library->playlists();
    if (playlists.removeIf([&playlistID](const Playlist& playlist) { return playlist.id == playlistID; }) == 0)
        return;
    m_library->setPlaylists(playlists);
    m_library->savePlaylists();
}

void LibraryScreenModel::setPendingRemoval(std::optional<QList<MediaItem>> items)
{
    // Only going from none to none is skipped. Two lists are not compared, so a new request always
    // replaces the pending one and signals.
    if (!items && !m_pendingRemoval)
        return;
    m_pendingRemoval = std::move(items);
    emit pendingRemovalChanged();
}

void LibraryScreenModel::requestRemoval(const QList<MediaItem>& items)
{
    setPendingRemoval(items);
}

void LibraryScreenModel::requestRemoval(const QUuid& itemID)
{
    if (const auto item = libraryItem(itemID))
        requestRemoval(QList<MediaItem>{*item});
}

void LibraryScreenModel::removeSelection()
{
    requestRemoval(selectedItems());
}

QString LibraryScreenModel::removalTitle() const
{
    return removalTitle(m_pendingRemoval.value_or(QList<MediaItem>()));
}

QString LibraryScreenModel::removalTitle(const QList<MediaItem>& items)
{
    if (items.size() == 1)
        return tr("Remove “%1”?").arg(items.front().shownTitle());
    return tr("Remove %n items?", nullptr, static_cast<int>(items.size()));
}

void LibraryScreenModel::removePending()
{
    // Copied out first, as the reset on the next line destroys the pending list. The dialog thus
    // closes before anything is removed.
    const QList<MediaItem> items = m_pendingRemoval.value_or(QList<MediaItem>());
    setPendingRemoval(std::nullopt);
    if (items.isEmpty())
        return;
    QList<QUuid> ids;
    for (const MediaItem& item : items)
        ids.append(item.id);
    // The queue lets go of them first, so that the current track stops before its item is gone.
    if (m_engine)
        m_engine->removeItems(ids);
    if (m_library)
        m_library->remove(items);
    // The library's itemsChanged may already have pruned these ids. Erasing an absent id does
    // nothing, and setSelectedIDs() returns early when the set is unchanged.
    ItemIDSet selected = m_selectedIDs;
    for (const QUuid& id : std::as_const(ids))
        selected.erase(id);
    setSelectedIDs(std::move(selected));
    // Selection mode lasts as long as other items remain selected.
    if (m_selectedIDs.empty())
        setSelecting(false);
}

void LibraryScreenModel::cancelRemoval()
{
    setPendingRemoval(std::nullopt);
}

QString LibraryScreenModel::headsUpMessage() const
{
    // A null string means no message, which is also what showingHeadsUp() tests; an empty but
    // non-null string would count as one.
    if (m_engine && !m_engine->errorMessage().isNull())
        return m_engine->errorMessage();
    if (m_library)
        return m_library->lastMessage();
    return {};
}

// Clears both sources with null strings. If only the player's error were cleared, a library
// message hidden behind it would appear next.
void LibraryScreenModel::dismissHeadsUp()
{
    if (m_engine)
        m_engine->setErrorMessage(QString());
    if (m_library)
        m_library->setLastMessage(QString());
}

void LibraryScreenModel::sceneActivated()
{
    // exchange returns the old flag, so the first activation skips the check. It stands left of
    // the && so that the flag is set even when there is no library yet.
    if (std::exchange(m_activatedBefore, true) && m_library)
        m_library->reconcile();
}

std::optional<MediaItem> LibraryScreenModel::libraryItem(const QUuid& itemID) const
{
    if (!m_library)
        return std::nullopt;
    const QList<MediaItem>& items = m_library->items();
    const auto found = std::ranges::find(items, itemID, &MediaItem::id);
    // Returns a copy, so the caller's item stays valid when the library's list changes.
    return found == items.end() ? std::nullopt : std::optional(*found);
}

} // namespace zivo
