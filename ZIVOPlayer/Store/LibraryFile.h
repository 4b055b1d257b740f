// Reading and atomic writing of one of the library's files.
#pragma once

#include <QByteArray>
#include <QString>

#include <system_error>

namespace zivo {

// `refused`: something other than a regular file of a plausible size lies there (a pipe, a device, a folder).
// It is neither read nor moved nor written over.
enum class LibraryFileState { missing, read, unreadable, refused };

struct LibraryFileContents {
    LibraryFileState state = LibraryFileState::missing;
    QByteArray bytes;
};

// Far above any real library; a larger file is refused rather than read into memory.
inline constexpr qint64 maximumLibraryFileSize = qint64(1) << 30;

LibraryFileContents readLibraryFile(const QString& path);

// Renames a file that could not be read to a fresh name beside it, so that the next save does not overwrite the
// user's data. A name is taken when anything lies there, even a dangling link; the rename never replaces and never
// copies. False when it could not be moved.
bool setLibraryFileAside(const QString& path);

// Writes into a temporary file that replaces the file only once every byte is written and synced: readers see the
// whole old or new text, and a failed write (a full disk) leaves the old file as it was. Returns the failure.
std::error_code writeLibraryFile(const QString& path, const QByteArray& bytes);

} // namespace zivo
