// Picture files for tests, made in memory: plain pictures, photos that say they are rotated, and
// files that claim more than they hold.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace zivo::test {

// Horizontal bands of the colours, top to bottom, of equal height.
inline QImage bands(QSize size, std::initializer_list<QColor> colours)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int count = static_cast<int>(colours.size());
    int index = 0;
    for (const QColor& colour : colours) {
        const int top = size.height() * index / count;
        const int bottom = size.height() * (index + 1) / count;
        painter.fillRect(0, top, size.width(), bottom - top, colour);
        ++index;
    }
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// A JPEG whose EXIF orientation tag says how to turn it for display (6: a quarter turn clockwise).
inline QByteArray jpegWithOrientation(const QImage& image, std::uint16_t orientation)
{
    const QByteArray jpeg = encoded(image, "JPEG");
    // APP1 "Exif", a little-endian TIFF header and one directory entry: tag 0x0112, SHORT, count 1.
    QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
    exif.append(char(orientation & 0xff)).append(char(orientation >> 8)).append(QByteArray(2, '\0'));
    exif.append(QByteArray(4, '\0'));
    const int length = static_cast<int>(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A PNG whose header claims the size but whose data holds only its first row.
inline QByteArray pngClaiming(std::uint32_t width, std::uint32_t height)
{
    const auto crc = [](const QByteArray& bytes) {
        std::uint32_t value = 0xffffffffu;
        for (const char byte : bytes) {
            value ^= static_cast<std::uint8_t>(byte);
            for (int bit = 0; bit < 8; ++bit)
                value = (value >> 1) ^ (0xedb88320u & (0u - (value & 1u)));
        }
        return ~value;
    };
    const auto bigEndian = [](std::uint32_t value) {
        const char bytes[] = {char(value >> 24), char((value >> 16) & 0xff), char((value >> 8) & 0xff), char(value & 0xff)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc(typed));
    };
    // Eight bits per sample, RGBA, no interlacing.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // A zlib stream: qCompress puts the uncompressed length in front of it.
    const QByteArray firstRow = qCompress(QByteArray(qsizetype(width) * 4 + 1, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", firstRow) + chunk("IEND", {});
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace zivo::test
