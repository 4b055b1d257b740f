#include "ZIVOPlayer/Imaging/DownsampledImage.h"

#include "ZIVOPlayer/Core/MediaAccess.h"
#include "ZIVOPlayer/Imaging/ImagingLog.h"

#include "platform/base/LargePages.h"
#include "platform/files/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zivo {

namespace {

// A decode the reader cannot scale on its own (PNG, GIF, ...) holds the full picture for a moment:
// 512 MiB admits photos of 130 megapixels and refuses a file that merely claims to be enormous.
constexpr int allocationLimitMiB = 512;

std::optional<QImage> read(QImageReader& reader, double maxPixelSize)
{
    static std::once_flag raiseLimit;
    std::call_once(raiseLimit, [] { QImageReader::setAllocationLimit(allocationLimitMiB); });

    if (!(maxPixelSize >= 1))
        return std::nullopt;
    reader.setAutoTransform(true);
    // The reader reports, and scales in, the stored orientation; the longer side is the same either way.
    const QSize stored = reader.size();
    const int longest = std::max(stored.width(), stored.height());
    QImage image;
    if (stored.isValid() && longest > maxPixelSize) {
        const double factor = maxPixelSize / longest;
        reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::lround(stored.width() * factor))),
                                   std::max(1, static_cast<int>(std::lround(stored.height() * factor)))));
    } else if (const QImage::Format format = reader.imageFormat(); stored.isValid() && format != QImage::Format_Invalid) {
        // Decoded at its own size, the picture is written into this buffer as it is when its size and format are
        // the decoder's (else the decoder makes its own).
        image = QImage(stored, format);
        base::adviseLargePages(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
    }
    if (!reader.read(&image) || image.isNull()) {
        const QString source = reader.fileName().isEmpty() ? QStringLiteral("embedded artwork") : reader.fileName();
        qCInfo(imagingLog) << "No picture could be decoded from" << source << "-" << reader.errorString();
        return std::nullopt;
    }
    // Without a size up front the reader could not scale while decoding.
    if (std::max(image.width(), image.height()) > maxPixelSize) {
        const int bound = static_cast<int>(maxPixelSize);
        image = image.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace

std::optional<QImage> downsampledImage(const MediaItem& item, double maxPixelSize)
{
    MediaAccess access;
    const auto location = access.open(item);
    if (!location) {
        qCInfo(imagingLog) << "The file of" << item.shownTitle() << "cannot be found";
        return std::nullopt;
    }
    // A pipe or a device under a picture's name would hold the reader for as long as nobody writes to it.
    const QString path = location->toLocalFile();
    const files::RegularFile opened = files::RegularFile::open(QFile::encodeName(path).constData());
    QFile file(path);
    if (!opened || !file.open(opened.descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        qCInfo(imagingLog) << path << "is no regular file that can be read: refused";
        return std::nullopt;
    }
    QImageReader reader(&file);
    return read(reader, maxPixelSize);
}

std::optional<QImage> downsampledImage(const QByteArray& encoded, double maxPixelSize)
{
    QBuffer buffer;
    buffer.setData(encoded);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    return read(reader, maxPixelSize);
}

} // namespace zivo
