// The walk of a folder that becomes a playlist: the audio files below it, read off the GUI thread. Hidden entries
// and symbolic links are left out, each folder is read once however often it is reached (bind mounts), pseudo file
// systems (/proc, /sys, /dev and their kin) are not entered, and a sub-folder that cannot be read is passed over.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace zivo {

// How far a walk has come; the walk counts, anyone may read.
struct FolderWalkCounts {
    std::atomic<qint64> folders = 0;
    std::atomic<qint64> audioFiles = 0;
};

struct FoundAudioFile {
    QString path;
    QByteArray bookmark;
};

// Opens a folder for reading by its path, as open(2) does: a descriptor, or -1 with errno set.
using FolderOpener = std::function<int(const std::string& path)>;
int openFolder(const std::string& path);

// The audio files below `folder` that could be bookmarked, in the file browser's order of their paths. Nothing when
// the folder itself cannot be read or the walk was stopped.
std::optional<QList<FoundAudioFile>> audioFilesBelow(const QString& folder, std::stop_token stop, FolderWalkCounts& counts,
                                                     const FolderOpener& open = openFolder);

} // namespace zivo
