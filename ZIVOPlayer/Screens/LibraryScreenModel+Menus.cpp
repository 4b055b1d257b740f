// The item menu and the "Add to Playlist" menu, as data, and what their entries do.
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"

#include "ZIVOPlayer/Core/ShownName.h"

namespace zivo {

namespace {

using Action = ItemMenuEntry::Action;

} // namespace

// Audio entries carry only the audio among the items, while removal carries them all. For two
// songs and a photo, Play Next gets two items and Remove from Library three, and Show in File
// Manager is left out because it takes exactly one.
QList<ItemMenuEntry> LibraryScreenModel::itemMenu(const QList<MediaItem>& items) const
{
    QList<ItemMenuEntry> entries;
    if (const QList<MediaItem> audio = itemsOfKind(items, MediaKind::audio); !audio.isEmpty()) {
        entries.append(ItemMenuEntry::button(Action::playNext, tr("Play Next"), QStringLiteral("text.insert"), audio));
        entries.append(ItemMenuEntry::button(Action::addToQueue, tr("Add to Queue"), QStringLiteral("text.append"), audio));
        ItemMenuEntry addToPlaylist =
            ItemMenuEntry::button(Action::addToPlaylist, tr("Add to Playlist"), QStringLiteral("music.note.list"), audio);
        // The submenu's entries are built along with the menu, so it lists the playlists as they
        // were at that moment.
        addToPlaylist.entries = playlistMenu(audio);
        entries.append(addToPlaylist);
        entries.append(ItemMenuEntry::divider());
    }
    if (items.size() == 1)
        entries.append(ItemMenuEntry::button(Action::showInFileManager, tr("Show in File Manager"), QStringLiteral("folder"), items));
    ItemMenuEntry remove = ItemMenuEntry::button(Action::removeFromLibrary, tr("Remove from Library"), QStringLiteral("trash"), items);
    remove.destructive = true;
    entries.append(remove);
    return entries;
}

// New Playlist comes first in every case. Without a library or any playlists it is the only entry,
// with no divider trailing after it.
QList<ItemMenuEntry> LibraryScreenModel::playlistMenu(const QList<MediaItem>& items) const
{
    QList<ItemMenuEntry> entries{ItemMenuEntry::button(Action::newPlaylist, tr("New Playlist…"), QStringLiteral("plus"), items)};
    // Read anew each time a menu is built.
    const QList<Playlist> playlists = m_library ? playlistsByName(m_library->playlists()) : QList<Playlist>();
    if (playlists.isEmpty())
        return entries;
    entries.append(ItemMenuEntry::divider());
    for (const Playlist& playlist : playlists) {
        ItemMenuEntry add = ItemMenuEntry::button(Action::addToExistingPlaylist, shownName(playlist.name), QString(), items);
        // The id decides which playlist is added to; the title is only what the menu shows.
        add.playlistID = playlist.id;
        entries.append(add);
    }
    return entries;
}

// Works on the items stored in the entry, not on the present selection, so a selection that
// changes while the menu is open does not alter what the entry does. Without an engine or a
// library, the entries that need one do nothing.
void LibraryScreenModel::perform(const ItemMenuEntry& entry)
{
    switch (entry.action) {
    case Action::playNext:
        if (m_engine)
            m_engine->playNext(entry.items);
        break;
    case Action::addToQueue:
        if (m_engine)
            m_engine->addToQueue(entry.items);
        break;
    case Action::showInFileManager:
        if (!entry.items.isEmpty())
            showInFileManager(entry.items.front());
        break;
    case Action::removeFromLibrary:
        requestRemoval(entry.items);
        break;
    case Action::newPlaylist:
        beginNewPlaylist(entry.items);
        break;
    case Action::addToExistingPlaylist:
        if (m_library)
            m_library->addItems(entry.items, entry.playlistID);
        break;
    // Neither is a command: a submenu acts through its own entries. They are listed instead of
    // using a default, so that compilers can warn about an action not handled here.
    case Action::addToPlaylist:
    case Action::divider:
        break;
    }
}

QVariantList LibraryScreenModel::itemMenu(const QUuid& itemID) const
{
    const auto item = libraryItem(itemID);
    // An id with no item gives an empty menu, not a removal entry with nothing to remove.
    return item ? toVariantList(itemMenu(QList<MediaItem>{*item})) : QVariantList();
}

QVariantList LibraryScreenModel::selectionPlaylistMenu() const
{
    // With no audio selected the entries are still there, but carry no items.
    return toVariantList(playlistMenu(itemsOfKind(selectedItems(), MediaKind::audio)));
}

void LibraryScreenModel::activate(const QVariantMap& entry)
{
    // The map comes back from QML, and one that cannot be read as an entry is dropped without
    // effect.
    if (const auto chosen = ItemMenuEntry::fromVariant(entry))
        perform(*chosen);
}

} // namespace zivo
