/*
 * Turns menu entries into maps that QML can draw, and the chosen map back into an entry. Submenus
 * are written recursively, toVariant and toVariantList calling each other, but fromVariant does
 * not read them back: a restored entry has no entries of its own.
 */
#include "ZIVOPlayer/Screens/ItemMenuEntry.h"

namespace zivo {

ItemMenuEntry ItemMenuEntry::button(Action action, QString title, QString symbol, QList<MediaItem> items)
{
    ItemMenuEntry entry;
    entry.action = action;
    entry.title = std::move(title);
    entry.symbol = std::move(symbol);
    entry.items = std::move(items);
    return entry;
}

QVariantMap ItemMenuEntry::toVariant() const
{
    // A list of single items: JavaScript hands such a list back as it got it, a typed list it does not.
    QVariantList itemsVariant;
    for (const MediaItem& item : items)
        itemsVariant.append(QVariant::fromValue(item));
    return {
        {QStringLiteral("action"), static_cast<int>(action)},
        {QStringLiteral("title"), title},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("destructive"), destructive},
        {QStringLiteral("isDivider"), action == Action::divider},
        {QStringLiteral("entries"), toVariantList(entries)},
        {QStringLiteral("items"), itemsVariant},
        {QStringLiteral("playlistID"), QVariant::fromValue(playlistID)},
    };
}

std::optional<ItemMenuEntry> ItemMenuEntry::fromVariant(const QVariantMap& map)
{
    bool isNumber = false;
    // A missing action is refused as well: toInt on an invalid variant leaves isNumber false.
    const int action = map.value(QStringLiteral("action")).toInt(&isNumber);
    // The range check relies on playNext being the first enumerator and addToExistingPlaylist the
    // last: 7 passes, 8 does not. An action added after the last would be refused until this bound
    // moves.
    if (!isNumber || action < static_cast<int>(Action::playNext) || action > static_cast<int>(Action::addToExistingPlaylist))
        return std::nullopt;
    QList<MediaItem> items;
    for (const QVariant& item : map.value(QStringLiteral("items")).toList()) {
        // One value of another type rejects the whole entry; value() would otherwise yield a
        // default-constructed item and the action would run on it.
        if (item.metaType() != QMetaType::fromType<MediaItem>())
            return std::nullopt;
        items.append(item.value<MediaItem>());
    }
    ItemMenuEntry entry = button(static_cast<Action>(action), map.value(QStringLiteral("title")).toString(),
                                 map.value(QStringLiteral("symbol")).toString(), items);
    entry.destructive = map.value(QStringLiteral("destructive")).toBool();
    entry.playlistID = map.value(QStringLiteral("playlistID")).value<QUuid>();
    return entry;
}

QVariantList toVariantList(const QList<ItemMenuEntry>& entries)
{
    QVariantList list;
    list.reserve(entries.size());
    for (const ItemMenuEntry& entry : entries)
        list.append(entry.toVariant());
    return list;
}

} // namespace zivo
