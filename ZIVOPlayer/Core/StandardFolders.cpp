/*
 * Finds the per-user folders, all by one rule: a non-empty environment variable wins, else Qt's
 * standard location is taken, and an empty result becomes nullopt. No folder is created here.
 */
#include "ZIVOPlayer/Core/StandardFolders.h"

#include <QStandardPaths>

namespace zivo {

namespace {

std::optional<QString> folderPath(const char* overrideVariable, QStandardPaths::StandardLocation location)
{
    // A variable that is unset or empty gives an empty string, so both fall back.
    QString path = qEnvironmentVariable(overrideVariable);
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> dataFolderPath()
{
    return folderPath("ZIVO_DATA_DIR", QStandardPaths::AppDataLocation);
}

std::optional<QString> documentsFolderPath()
{
    return folderPath("ZIVO_DOCUMENTS_DIR", QStandardPaths::DocumentsLocation);
}

std::optional<QString> cacheFolderPath()
{
    return folderPath("ZIVO_CACHE_DIR", QStandardPaths::CacheLocation);
}

} // namespace zivo
