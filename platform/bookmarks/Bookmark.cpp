/*
 * Turns a file into a byte record and back. createBookmark appends the stat identity of the
 * cleaned path behind a magic and a version, with the path last; resolveBookmark reads the same
 * fields in the same order, then stats the stored path again to compare. The two functions must
 * change together, because the bytes carry no field names.
 */
#include "platform/bookmarks/Bookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace zivo::bookmarks {

namespace {

constexpr std::array<char, 4> magic{'Z', 'V', 'B', 'M'};
// Raise this with any change of layout: resolveBookmark refuses every other number, so older
// bookmarks stop resolving instead of being misread.
constexpr std::uint32_t version = 1;

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// 4 + 4 + 5 * 8 + 4 = 52 bytes; the path follows without a terminating NUL.
constexpr qsizetype headerSize = sizeof magic + sizeof(std::uint32_t) + 5 * sizeof(std::uint64_t) + sizeof(std::uint32_t);

// stat follows symbolic links, so the identity is that of the target. Any failure of stat gives
// nothing, not only a missing file.
std::optional<FileIdentity> identityOf(const QByteArray& nativePath)
{
    struct stat info {};
    if (::stat(nativePath.constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                        static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// Writes the lowest byte first on every machine: version 1 becomes 01 00 00 00.
template <typename T>
void append(QByteArray& bytes, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes.append(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

// Undoes append and advances the cursor; the caller must have checked that the bytes are there.
// Without the unsigned char cast, a byte of 0x80 or more could sign-extend into the higher bits.
template <typename T>
T read(const char*& cursor)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(cursor[i])) << (8 * i);
    cursor += sizeof(T);
    return static_cast<T>(value);
}

} // namespace

std::optional<QByteArray> createBookmark(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray nativePath = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const auto identity = identityOf(nativePath);
    if (!identity)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(headerSize + nativePath.size());
    bytes.append(magic.data(), magic.size());
    append(bytes, version);
    append(bytes, identity->device);
    append(bytes, identity->inode);
    append(bytes, identity->size);
    append(bytes, identity->modifiedSeconds);
    append(bytes, identity->modifiedNanoseconds);
    append(bytes, static_cast<std::uint32_t>(nativePath.size()));
    bytes.append(nativePath);
    return bytes;
}

std::optional<Resolution> resolveBookmark(const QByteArray& bookmark)
{
    // With at least 52 bytes present, the fixed fields below are all read within bounds.
    if (bookmark.size() < headerSize || std::memcmp(bookmark.constData(), magic.data(), magic.size()) != 0)
        return std::nullopt;
    const char* cursor = bookmark.constData() + magic.size();
    if (read<std::uint32_t>(cursor) != version)
        return std::nullopt;
    FileIdentity recorded;
    recorded.device = read<std::uint64_t>(cursor);
    recorded.inode = read<std::uint64_t>(cursor);
    recorded.size = read<std::int64_t>(cursor);
    recorded.modifiedSeconds = read<std::int64_t>(cursor);
    recorded.modifiedNanoseconds = read<std::int64_t>(cursor);
    const auto pathLength = read<std::uint32_t>(cursor);
    const QByteArray nativePath(cursor, bookmark.constData() + bookmark.size() - cursor);
    // The length must match the rest exactly, so a cut or extended record is refused. A NUL inside
    // would make stat see a shorter path than the one returned.
    if (pathLength != static_cast<std::uint64_t>(nativePath.size()) || !nativePath.startsWith('/')
        || nativePath.contains('\0'))
        return std::nullopt;
    const auto current = identityOf(nativePath);
    if (!current)
        return std::nullopt;
    return Resolution{QFile::decodeName(nativePath), *current != recorded};
}

} // namespace zivo::bookmarks
