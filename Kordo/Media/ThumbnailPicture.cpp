/*
 * Turns a source image into PNG bytes in two steps: the size asked for becomes a scaled and
 * perhaps cut image, which is then written once into memory. A null image carries failure from one
 * step to the next. A null source, a size out of bounds and a failed write therefore all end in
 * the same noImage() error.
 */
#include "Kordo/Media/ThumbnailPicture.h"

#include "Kordo/Media/ThumbnailFailure.h"

#include "engine-shim/shim_video_geometry.h"

#include <QBuffer>

namespace kordo {

namespace {

bool withinBounds(std::uint64_t width, std::uint64_t height)
{
    // The sides are checked before the product, so the multiplication stays far from 64-bit
    // overflow. The byte limit still matters: 16384 by 4096 at 4 bytes a pixel is exactly 256 MiB
    // and passes, while 16384 by 4097 does not.
    return width >= 1 && height >= 1 && width <= shim_video_maximum_side && height <= shim_video_maximum_side
        && width * 4 * height <= SHIM_VIDEO_MAXIMUM_FRAME_BYTES;
}

// `side` × `numerator` ÷ `denominator`, rounded up: the picture never falls short of its box.
std::uint64_t following(std::uint64_t side, std::uint64_t numerator, std::uint64_t denominator)
{
    // For a 1920 by 1080 source and a width of 500, the height is 281.25, which becomes 282.
    return (side * numerator + denominator - 1) / denominator;
}

QImage scaled(const QImage& source, std::uint64_t width, std::uint64_t height)
{
    if (!withinBounds(width, height))
        return {};
    return source.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage fitted(const QImage& source, std::uint64_t width, std::uint64_t height, bool crop)
{
    const std::uint64_t sourceWidth = std::uint64_t(source.width());
    const std::uint64_t sourceHeight = std::uint64_t(source.height());
    if (width == 0 && height == 0)
        return source;
    if (width == 0)
        return scaled(source, following(height, sourceWidth, sourceHeight), height);
    if (height == 0)
        return scaled(source, width, following(width, sourceHeight, sourceWidth));
    if (!crop)
        return scaled(source, width, height);
    // The source fills the box's width exactly when the box is relatively wider.
    const bool byWidth = width * sourceHeight >= height * sourceWidth;
    const QImage cover = byWidth ? scaled(source, width, following(width, sourceHeight, sourceWidth))
                                 : scaled(source, following(height, sourceWidth, sourceHeight), height);
    // The bounds apply to the covering picture, not the box, so a small box can still fail: 16384
    // by 1 cut from a 100 by 200 source needs a cover 32768 high.
    if (cover.isNull())
        return {};
    // A 1920 by 1080 source cut to 200 by 200 is first scaled to 356 by 200, then cut from x = 78.
    return cover.copy((cover.width() - int(width)) / 2, (cover.height() - int(height)) / 2, int(width), int(height));
}

} // namespace

std::expected<QByteArray, VLCError> thumbnailPNG(const QImage& source, std::uint32_t width, std::uint32_t height, bool crop)
{
    const QImage picture = source.isNull() ? QImage() : fitted(source, width, height, crop);
    QByteArray encoded;
    QBuffer output(&encoded);
    if (picture.isNull() || !output.open(QIODevice::WriteOnly) || !picture.save(&output, "PNG"))
        return std::unexpected(thumbnailFailure::noImage());
    return encoded;
}

} // namespace kordo
