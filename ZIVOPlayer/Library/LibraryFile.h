// Reading and atomic writing of one of the library's files.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zivo {

enum class LibraryFileState { missing, read, unreadable };

struct LibraryFileContents {
    LibraryFileState state = LibraryFileState::missing;
    QByteArray bytes;
};

LibraryFileContents readLibraryFile(const QString& path);

// Renames a file that could not be read to a fresh name beside it, never replacing another file, so
// that the next save does not overwrite the user's data. False when it could not be moved.
bool setLibraryFileAside(const QString& path);

// Writes into a temporary file that then replaces the file: readers see the whole old or new text.
bool writeLibraryFile(const QString& path, const QByteArray& bytes);

} // namespace zivo
