// A persistent reference to a user-chosen file, kept as opaque bytes. The bytes hold the file's
// identity (device, inode, size, modification time) and its absolute path; resolving finds the file by
// that path and reports whether it has changed since the bookmark was made.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zivo::bookmarks {

struct Resolution {
    QString path;
    // The file at the path is not the one bookmarked, or it changed since.
    bool isStale = false;
};

// Nothing when the file does not exist.
std::optional<QByteArray> createBookmark(const QString& path);

// Nothing when the bytes are damaged or no file exists at the bookmarked path.
std::optional<Resolution> resolveBookmark(const QByteArray& bookmark);

} // namespace zivo::bookmarks
