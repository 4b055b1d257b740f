// Reading and atomic writing of one of the library's files.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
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

// What keeps a file that could not be read from being written over, as it lies there now; nothing once no file of
// that name is there any more.
enum class LibraryFileObstacle { folder, notAFile, tooLarge, unreadable };
std::optional<LibraryFileObstacle> libraryFileObstacle(const QString& path);

// Writes into a temporary file that replaces the file only once every byte is written and synced: readers see the
// whole old or new text, and a failed write (a full disk) leaves the old file as it was. Returns the failure.
// The temporary is named "<file name>.saving-" and 16 lower-case hexadecimal digits, beside the file.
std::error_code writeLibraryFile(const QString& path, const QByteArray& bytes);

// Removes the temporaries of `path` that a save cut short (the process killed) left beside it: regular files whose
// names are exactly of the writer's form, and nothing else; links are not followed.
void removeLeftoverTemporaries(const QString& path);

} // namespace zivo
