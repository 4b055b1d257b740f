// The user's desktop: revealing files in its file manager.
#pragma once

#include <QList>
#include <QUrl>

namespace zivo::workspace {

// The file manager's interface on the session bus.
inline constexpr auto fileManagerService = "org.freedesktop.FileManager1";
inline constexpr auto fileManagerPath = "/org/freedesktop/FileManager1";

// Asks the desktop's file manager to show the local files with them selected. Where no file manager
// takes the request (none on the session bus, or no session bus), the folder of the first file is
// opened instead. Returns at once; needs the GUI thread's event loop to finish.
void activateFileViewerSelectingURLs(const QList<QUrl>& urls);

} // namespace zivo::workspace
