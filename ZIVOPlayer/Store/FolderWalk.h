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

// The audio files a walk found but could not add, by why.
struct LeftOutAudioFiles {
    // The path is not valid UTF-8, so the library could not name the file or find it again.
    qint64 undecodablePaths = 0;
    // The path is longer than the system opens.
    qint64 tooLongPaths = 0;
    // The file could not be bookmarked: gone since the walk saw it, or not reachable.
    qint64 unreadable = 0;

    qint64 total() const { return undecodablePaths + tooLongPaths + unreadable; }
};

struct FolderWalkResult {
    // In the file browser's order of their paths.
    QList<FoundAudioFile> files;
    LeftOutAudioFiles leftOut;
};

// Opens a folder for reading by its path, as open(2) does: a descriptor, or -1 with errno set.
using FolderOpener = std::function<int(const std::string& path)>;
int openFolder(const std::string& path);

// The audio files below `folder`, bookmarked, and those that could not be. Nothing when the folder itself cannot be
// read or the walk was stopped.
std::optional<FolderWalkResult> audioFilesBelow(const QString& folder, std::stop_token stop, FolderWalkCounts& counts,
                                                const FolderOpener& open = openFolder);

} // namespace zivo
