// Start and stop of read access to a user-chosen location. Linux has no sandbox scopes, so a start
// always grants; the open scopes are still counted per location so that callers can be checked for
// balanced starts and stops.
#pragma once

#include <QString>

namespace zivo::bookmarks {

bool startAccessingSecurityScopedResource(const QString& path);
void stopAccessingSecurityScopedResource(const QString& path);

// Starts minus stops for one location (negative when stopped more often than started).
int openSecurityScopeCount(const QString& path);
// The sum over all locations.
int openSecurityScopeCount();

} // namespace zivo::bookmarks
