// The state and the actions of the library screen, the content of the "main" window: the filter,
// selection mode, the item menus, the removal, new-playlist, rename and "Heads up" dialogs, import
// of picked and dropped files, and the opening of items through the application's opener. The window's
// content makes one and hands it the shared models; the screen only lays out what this holds and calls
// its actions. Lives on the GUI thread.
#pragma once

// Qt first: moc reads this header.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Screens/ItemMenuEntry.h"
#include "ZIVOPlayer/Screens/ItemOpener.h"
#include "ZIVOPlayer/Screens/LibraryFilter.h"
#include "ZIVOPlayer/Screens/LibraryRows.h"
#include "ZIVOPlayer/Screens/PlaylistRows.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"

#include <optional>

namespace zivo {

class LibraryScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The shared models, set once by the window's content.
    Q_PROPERTY(zivo::MediaLibrary* library READ library WRITE setLibrary NOTIFY modelsChanged)
    Q_PROPERTY(zivo::AudioPlayerEngine* engine READ engine WRITE setEngine NOTIFY modelsChanged)
    Q_PROPERTY(zivo::ItemOpener* opener READ opener WRITE setOpener NOTIFY modelsChanged)

    // The segment, as its position in the segment order.
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY filterChanged)
    Q_PROPERTY(QStringList filterTitles READ filterTitles CONSTANT)
    Q_PROPERTY(bool showingPlaylists READ showingPlaylists NOTIFY filterChanged)
    Q_PROPERTY(zivo::LibraryRows* rows READ rows CONSTANT)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleItemsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY visibleItemsChanged)
    Q_PROPERTY(bool showsSelectButton READ showsSelectButton NOTIFY visibleItemsChanged)
    Q_PROPERTY(zivo::PlaylistRows* playlistRows READ playlistRows CONSTANT)
    Q_PROPERTY(bool hasPlaylists READ hasPlaylists NOTIFY playlistsChanged)

    Q_PROPERTY(bool selecting READ selecting NOTIFY selectingChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool selectionHasAudio READ selectionHasAudio NOTIFY selectionChanged)

    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(bool pickingFolder READ pickingFolder NOTIFY importingChanged)
    Q_PROPERTY(bool showingNowPlaying READ showingNowPlaying WRITE setShowingNowPlaying NOTIFY showingNowPlayingChanged)

    Q_PROPERTY(bool showingNewPlaylist READ showingNewPlaylist NOTIFY showingNewPlaylistChanged)
    Q_PROPERTY(QString newPlaylistName READ newPlaylistName WRITE setNewPlaylistName NOTIFY newPlaylistNameChanged)
    Q_PROPERTY(bool renaming READ renaming NOTIFY renameTargetChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameTextChanged)
    Q_PROPERTY(bool removing READ removing NOTIFY pendingRemovalChanged)
    Q_PROPERTY(QString removalTitle READ removalTitle NOTIFY pendingRemovalChanged)
    Q_PROPERTY(bool showingHeadsUp READ showingHeadsUp NOTIFY headsUpChanged)
    Q_PROPERTY(QString headsUpMessage READ headsUpMessage NOTIFY headsUpChanged)

public:
    explicit LibraryScreenModel(QObject* parent = nullptr);

    MediaLibrary* library() const { return m_library; }
    void setLibrary(MediaLibrary* library);
    AudioPlayerEngine* engine() const { return m_engine; }
    void setEngine(AudioPlayerEngine* engine);
    ItemOpener* opener() const { return m_opener; }
    void setOpener(ItemOpener* opener);

    LibraryFilter filter() const { return m_filter; }
    // Another filter empties the selection; selection mode stays as it is.
    void setFilter(LibraryFilter filter);
    int filterIndex() const { return static_cast<int>(m_filter); }
    void setFilterIndex(int index);
    // The segments' labels, in segment order.
    static QStringList filterTitles();
    bool showingPlaylists() const { return m_filter == LibraryFilter::playlists; }

    // The library's items of the filter's kind, in library order.
    const QList<MediaItem>& visibleItems() const { return m_rows->items(); }
    LibraryRows* rows() const { return m_rows; }
    int visibleCount() const { return static_cast<int>(visibleItems().size()); }
    // "Your library is empty", or "Nothing here yet" when only the filter's kind is missing.
    QString emptyTitle() const;
    bool showsSelectButton() const { return !showingPlaylists() && !visibleItems().isEmpty(); }
    PlaylistRows* playlistRows() const { return m_playlistRows; }
    bool hasPlaylists() const { return m_playlistRows->rowCount() > 0; }

    bool selecting() const { return m_selecting; }
    const ItemIDSet& selectedIDs() const { return m_selectedIDs; }
    // The selected library items, in library order.
    QList<MediaItem> selectedItems() const;
    // Only items the library still has count: their ids leave the selection with them.
    int selectedCount() const { return static_cast<int>(m_selectedIDs.size()); }
    bool selectionHasAudio() const;

    bool importing() const { return m_importing; }
    bool pickingFolder() const { return m_pickingFolder; }
    bool showingNowPlaying() const { return m_showingNowPlaying; }
    void setShowingNowPlaying(bool showing);

    bool showingNewPlaylist() const { return m_showingNewPlaylist; }
    const QString& newPlaylistName() const { return m_newPlaylistName; }
    void setNewPlaylistName(const QString& name);
    const QList<MediaItem>& newPlaylistItems() const { return m_newPlaylistItems; }
    bool renaming() const { return m_renameTarget.has_value(); }
    const std::optional<Playlist>& renameTarget() const { return m_renameTarget; }
    const QString& renameText() const { return m_renameText; }
    void setRenameText(const QString& text);
    bool removing() const { return m_pendingRemoval.has_value(); }
    const std::optional<QList<MediaItem>>& pendingRemoval() const { return m_pendingRemoval; }
    // "Remove “Song”?" for one item, else "Remove 3 items?".
    QString removalTitle() const;
    static QString removalTitle(const QList<MediaItem>& items);
    // The audio player's failure, else the library's last import result.
    bool showingHeadsUp() const { return !headsUpMessage().isNull(); }
    QString headsUpMessage() const;

    // The entries of an item's menu, and of an "Add to Playlist" menu, for these items.
    QList<ItemMenuEntry> itemMenu(const QList<MediaItem>& items) const;
    QList<ItemMenuEntry> playlistMenu(const QList<MediaItem>& items) const;
    void perform(const ItemMenuEntry& entry);

    void open(const MediaItem& item);
    // Reveals the item's file in the file manager; an item that cannot be found does nothing.
    void showInFileManager(const MediaItem& item);
    void beginNewPlaylist(const QList<MediaItem>& items);
    void requestRemoval(const QList<MediaItem>& items);

    // The screen's actions.
    Q_INVOKABLE void startImport(bool folder);
    // The picker has closed; `picked` is empty when it was cancelled.
    Q_INVOKABLE void finishImport(const QList<QUrl>& picked);
    // Taken when at least one local file or folder was dropped.
    Q_INVOKABLE bool handleDrop(const QList<QUrl>& urls);
    // "Select" and "Done".
    Q_INVOKABLE void toggleSelecting();
    // Opens the item, or in selection mode selects or deselects it.
    Q_INVOKABLE void handleTap(const QUuid& itemID);
    Q_INVOKABLE void openItem(const QUuid& itemID);
    // The entries, as data for menus; `activate` performs one.
    Q_INVOKABLE QVariantList itemMenu(const QUuid& itemID) const;
    Q_INVOKABLE QVariantList selectionPlaylistMenu() const;
    Q_INVOKABLE void activate(const QVariantMap& entry);
    Q_INVOKABLE void requestRemoval(const QUuid& itemID);
    Q_INVOKABLE void removeSelection();
    Q_INVOKABLE void removePending();
    Q_INVOKABLE void cancelRemoval();
    Q_INVOKABLE void newEmptyPlaylist();
    // "Create" and "Cancel" of the "New Playlist" dialog.
    Q_INVOKABLE void createPlaylist();
    Q_INVOKABLE void cancelNewPlaylist();
    Q_INVOKABLE void beginRename(const QUuid& playlistID);
    // "OK" and "Cancel" of the "Rename" dialog.
    Q_INVOKABLE void confirmRename();
    Q_INVOKABLE void cancelRename();
    // At once, without asking; the playlist's items stay in the library.
    Q_INVOKABLE void deletePlaylist(const QUuid& playlistID);
    Q_INVOKABLE void dismissHeadsUp();
    // The window became active; every time but the first the library looks for copies that are gone.
    Q_INVOKABLE void sceneActivated();

signals:
    void modelsChanged();
    void filterChanged();
    void visibleItemsChanged();
    void playlistsChanged();
    void selectingChanged();
    void selectionChanged();
    void importingChanged();
    void showingNowPlayingChanged();
    void showingNewPlaylistChanged();
    void newPlaylistNameChanged();
    void renameTargetChanged();
    void renameTextChanged();
    void pendingRemovalChanged();
    void headsUpChanged();

private:
    void refreshVisibleItems();
    // The library only appended items: their rows join the others.
    void appendVisibleItems();
    void refreshPlaylists();
    void refreshNowPlaying();
    // Drops the ids of items the library no longer has.
    void pruneSelection();
    void setSelecting(bool selecting);
    void setSelectedIDs(ItemIDSet ids);
    void setShowingNewPlaylist(bool showing);
    void setRenameTarget(std::optional<Playlist> target);
    void setPendingRemoval(std::optional<QList<MediaItem>> items);
    std::optional<MediaItem> libraryItem(const QUuid& itemID) const;

    QPointer<MediaLibrary> m_library;
    QPointer<AudioPlayerEngine> m_engine;
    QPointer<ItemOpener> m_opener;

    LibraryFilter m_filter = LibraryFilter::all;
    bool m_importing = false;
    bool m_pickingFolder = false;
    bool m_showingNowPlaying = false;
    bool m_selecting = false;
    ItemIDSet m_selectedIDs;
    std::optional<QList<MediaItem>> m_pendingRemoval;
    bool m_showingNewPlaylist = false;
    QString m_newPlaylistName;
    QList<MediaItem> m_newPlaylistItems;
    std::optional<Playlist> m_renameTarget;
    QString m_renameText;
    bool m_activatedBefore = false;

    LibraryRows* m_rows;
    PlaylistRows* m_playlistRows;
};

} // namespace zivo
