/*
 * Decodes a PNG, cuts the centred box out and encodes it again, reporting each failure as the
 * no-image error.
 */
#include "Kordo/Media/ThumbnailCrop.h"

#include "Kordo/Media/ThumbnailFailure.h"

#include <QBuffer>
#include <QImage>

namespace kordo {

std::expected<QByteArray, VLCError> thumbnailCroppedToBox(const QByteArray& png, std::uint32_t width, std::uint32_t height)
{
    const QImage picture = QImage::fromData(png, "PNG");
    if (picture.isNull() || static_cast<std::uint32_t>(picture.width()) < width
        || static_cast<std::uint32_t>(picture.height()) < height)
        return std::unexpected(thumbnailFailure::noImage());
    const int boxWidth = static_cast<int>(width);
    const int boxHeight = static_cast<int>(height);
    // The offset rounds down: 101 columns cut to 50 start at 25, which drops 25 on the left and 26
    // on the right.
    const QImage cut = picture.copy((picture.width() - boxWidth) / 2, (picture.height() - boxHeight) / 2, boxWidth, boxHeight);
    QByteArray encoded;
    QBuffer output(&encoded);
    if (!output.open(QIODevice::WriteOnly) || !cut.save(&output, "PNG"))
        return std::unexpected(thumbnailFailure::noImage());
    return encoded;
}

} // namespace kordo
