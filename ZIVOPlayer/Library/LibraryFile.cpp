/*
 * Reads a library file whole, moves a damaged one out of the way and replaces one atomically.
 * Reading keeps a missing file apart from an unreadable one, so that a caller can start empty in
 * the first case and preserve the data in the second.
 */
#include "ZIVOPlayer/Library/LibraryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zivo {

LibraryFileContents readLibraryFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {LibraryFileState::unreadable, {}};
    QByteArray bytes = file.readAll();
    // readAll reports no failure itself: bytes cut short by an error must not pass for the whole
    // file.
    if (file.error() != QFileDevice::NoError)
        return {LibraryFileState::unreadable, {}};
    return {LibraryFileState::read, std::move(bytes)};
}

bool setLibraryFileAside(const QString& path)
{
    constexpr int attempts = 1000;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        QString aside = path + QStringLiteral(".unreadable");
        if (attempt > 1)
            aside += u'-' + QString::number(attempt);
        if (QFileInfo::exists(aside))
            continue;
        // Names run ".unreadable", ".unreadable-2" and so on; only the first free one is tried.
        return QFile::rename(path, aside);
    }
    return false;
}

bool writeLibraryFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // After a short write, the old file stays in place.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zivo
