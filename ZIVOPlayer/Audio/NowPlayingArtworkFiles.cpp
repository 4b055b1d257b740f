#include "ZIVOPlayer/Audio/NowPlayingArtworkFiles.h"

#include "ZIVOPlayer/Core/StandardFolders.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <filesystem>
#include <mutex>

using namespace Qt::StringLiterals;

namespace zivo {

std::optional<QUrl> NowPlayingArtworkFiles::store(const QByteArray& encodedPicture)
{
    const auto cache = cacheFolderPath();
    if (!cache)
        return std::nullopt;
    const QDir folder(*cache + u"/now-playing"_s);
    QBuffer buffer;
    buffer.setData(encodedPicture);
    // The format is read from the first bytes: only an open device gives them.
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // Named by the picture, so that the cover of a whole album is written once.
    const QString name = u"cover-"_s + QString::fromLatin1(QCryptographicHash::hash(encodedPicture, QCryptographicHash::Sha1).toHex())
                         + u'.' + QString::fromLatin1(format.isEmpty() ? "img" : format);
    const QString path = folder.filePath(name);
    static std::mutex writing;
    const std::lock_guard lock(writing);
    if (QFileInfo::exists(path)) {
        // Kept as the newest again.
        std::error_code ignored;
        std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                         std::filesystem::file_time_type::clock::now(), ignored);
    } else {
        if (!folder.mkpath(u"."_s))
            return std::nullopt;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(encodedPicture) != encodedPicture.size() || !file.commit())
            return std::nullopt;
    }
    const QFileInfoList covers = folder.entryInfoList({u"cover-*"_s}, QDir::Files, QDir::Time);
    for (qsizetype i = keptFiles; i < covers.size(); ++i)
        QFile::remove(covers[i].filePath());
    return QUrl::fromLocalFile(path);
}

} // namespace zivo
