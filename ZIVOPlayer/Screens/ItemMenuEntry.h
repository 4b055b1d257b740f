// One entry of a library item's menu or of an "Add to Playlist" menu: a button, a divider or a
// submenu, with the items it acts on. Screens get entries as data and hand back the one chosen.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <optional>

namespace zivo {

struct ItemMenuEntry {
    enum class Action {
        playNext,
        addToQueue,
        // A submenu: its entries are those of an "Add to Playlist" menu.
        addToPlaylist,
        divider,
        showInFileManager,
        removeFromLibrary,
        newPlaylist,
        addToExistingPlaylist,
    };

    Action action = Action::divider;
    // Localized; a playlist's name verbatim.
    QString title;
    // Empty for none.
    QString symbol;
    bool destructive = false;
    QList<MediaItem> items;
    // The playlist that addToExistingPlaylist adds to.
    QUuid playlistID;
    QList<ItemMenuEntry> entries;

    static ItemMenuEntry button(Action action, QString title, QString symbol, QList<MediaItem> items);
    static ItemMenuEntry divider() { return {}; }

    // Keys: action (int), title, symbol, destructive, isDivider, entries (list of maps), and the items
    // and playlistID, opaque to the screen, that fromVariant reads back.
    QVariantMap toVariant() const;
    static std::optional<ItemMenuEntry> fromVariant(const QVariantMap& map);

    friend bool operator==(const ItemMenuEntry&, const ItemMenuEntry&) = default;
};

QVariantList toVariantList(const QList<ItemMenuEntry>& entries);

} // namespace zivo
