// The per-user folders the program uses. ZIVO_DATA_DIR, ZIVO_DOCUMENTS_DIR and ZIVO_CACHE_DIR override them.
#pragma once

#include <QString>

#include <optional>

namespace zivo {

// Where "library.json" and "playlists.json" lie; nothing when the system offers no such folder.
std::optional<QString> dataFolderPath();

// Where copies named by an item's local name lie; nothing when the system offers no such folder.
std::optional<QString> documentsFolderPath();

// Where files the program can make again lie; nothing when the system offers no such folder.
std::optional<QString> cacheFolderPath();

} // namespace zivo
