// The per-user folders the library uses. ZIVO_DATA_DIR and ZIVO_DOCUMENTS_DIR override them.
#pragma once

#include <QString>

#include <optional>

namespace zivo {

// Where "library.json" and "playlists.json" lie; nothing when the system offers no such folder.
std::optional<QString> dataFolderPath();

// Where copies named by an item's local name lie; nothing when the system offers no such folder.
std::optional<QString> documentsFolderPath();

} // namespace zivo
