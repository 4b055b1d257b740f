/*
 * Keeps one process-wide count per cleaned path under a mutex: a start adds one, a stop takes one
 * away, and the queries read the same table.
 */
#include "platform/bookmarks/SecurityScope.h"

#include <QDir>
#include <QHash>

#include <mutex>
#include <numeric>

namespace zivo::bookmarks {

namespace {

std::mutex scopesMutex;
QHash<QString, int> openScopes;

void adjust(const QString& path, int delta)
{
    const QString key = QDir::cleanPath(path);
    const std::lock_guard lock(scopesMutex);
    // A path not in the table counts as 0, so a stop without a start stores -1, and the next start
    // brings it back to 0 and removes the entry.
    const int count = openScopes.value(key) + delta;
    if (count == 0)
        openScopes.remove(key);
    else
        openScopes.insert(key, count);
}

} // namespace

bool startAccessingSecurityScopedResource(const QString& path)
{
    adjust(path, 1);
    return true;
}

void stopAccessingSecurityScopedResource(const QString& path)
{
    adjust(path, -1);
}

int openSecurityScopeCount(const QString& path)
{
    const std::lock_guard lock(scopesMutex);
    return openScopes.value(QDir::cleanPath(path));
}

int openSecurityScopeCount()
{
    const std::lock_guard lock(scopesMutex);
    return std::accumulate(openScopes.cbegin(), openScopes.cend(), 0);
}

} // namespace zivo::bookmarks
