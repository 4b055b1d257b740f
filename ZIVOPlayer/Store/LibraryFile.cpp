/*
 * Loads one library file into memory within a size bound, and replaces it by way of a temporary
 * file that is synced and then renamed over it. A file whose text is of no use can be moved to a
 * free name beside it, and what still lies in the way can be asked about afterwards. The functions
 * share no state: they take the path anew and judge what is there at that moment. The writer and
 * the clean-up of its leftovers are tied together by one pattern of names, so a change to how
 * temporaries are named must also be made where they are recognised.
 */
#include "ZIVOPlayer/Store/LibraryFile.h"

#include "ZIVOPlayer/Store/StoreLog.h"
#include "platform/base/LargePages.h"
#include "platform/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zivo {

namespace {

// `nameTaken` is apart from `failed` because only a taken name is worth another try under a
// different one.
enum class Move { moved, nameTaken, failed };

// Never replaces what lies at `to`: where the file system cannot rename without replacing, a hard link and an
// unlink do the same; nothing is ever copied.
Move moveWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    // The kernel tests the target and renames in one step, so a file that appears at `to` after
    // the caller's own look is not overwritten either.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Move::moved;
    if (errno == EEXIST)
        return Move::nameTaken;
    // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without
    // the call. Only these two lead on to the hard link.
    if (errno != EINVAL && errno != ENOSYS)
        return Move::failed;
    // A hard link also fails with EEXIST on an existing name. Until the unlink below the file has
    // both names, so an interruption in between loses nothing.
    if (::link(from.constData(), to.constData()) != 0)
        return errno == EEXIST ? Move::nameTaken : Move::failed;
    // When the old name cannot be removed, the new one is taken back, so that a failure leaves the
    // file under its old name.
    if (::unlink(from.constData()) != 0) {
        ::unlink(to.constData());
        return Move::failed;
    }
    return Move::moved;
}

} // namespace

// The size from fstat only sets the first buffer; the end of the text is where read returns 0.
// Bytes come back only with the state `read`.
LibraryFileContents readLibraryFile(const QString& path)
{
    const auto file = files::RegularFile::tryOpen(QFile::encodeName(path).constData());
    if (!file) {
        using enum files::RegularFile::OpenFailure;
        const auto failure = file.error();
        return {failure == missing ? LibraryFileState::missing
                    : failure == notRegular ? LibraryFileState::refused : LibraryFileState::unreadable, {}};
    }
    struct stat status {};
    // Asks the open descriptor, not the path, so the size belongs to the very file being read even
    // if a save renames another one into place meanwhile.
    if (::fstat(file->descriptor(), &status) != 0)
        return {LibraryFileState::unreadable, {}};
    if (status.st_size > maximumLibraryFileSize)
        return {LibraryFileState::refused, {}};
    // A byte to spare for the read that meets the end: without it, that read first copied the whole text into a buffer
    // twice its size.
    QByteArray bytes(std::min<qsizetype>(static_cast<qsizetype>(status.st_size) + 1, maximumLibraryFileSize), Qt::Uninitialized);
    base::adviseLargePages(bytes.data(), static_cast<std::size_t>(bytes.size()));
    qsizetype size = 0;
    // The file may change while it is read: read to its end, within the bound.
    for (;;) {
        // A file of 10 bytes gets a buffer of 11: the first read fills 10, the next finds the end
        // in the spare byte and nothing grows. Only a file that got longer since fstat comes
        // through here.
        if (size == bytes.size()) {
            // Without this test a full buffer at the bound would ask read for zero bytes, and the
            // 0 it returns would pass for the end of the file.
            if (bytes.size() >= maximumLibraryFileSize)
                return {LibraryFileState::refused, {}};
            // Doubles, but to no less than 4096 and no more than the bound: 11 bytes become 4096,
            // 5001 become 10002.
            bytes.resize(std::min<qsizetype>(maximumLibraryFileSize, std::max<qsizetype>(4096, bytes.size() * 2)));
        }
        const ssize_t count = ::read(file->descriptor(), bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {LibraryFileState::unreadable, {}};
        if (count == 0)
            break;
        size += count;
    }
    // Cuts off the part of the buffer that no read filled; it is uninitialised memory and must not
    // reach the decoder.
    bytes.truncate(size);
    return {LibraryFileState::read, std::move(bytes)};
}

// Tries "library.json.unreadable" first, then "library.json.unreadable-2" and so on up to "-1000",
// until a name is free.
bool setLibraryFileAside(const QString& path)
{
    constexpr int attempts = 1000;
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        QString aside = path + QStringLiteral(".unreadable");
        if (attempt > 1)
            aside += u'-' + QString::number(attempt);
        const QByteArray to = QFile::encodeName(aside);
        struct stat status {};
        // This look only spares a move that would fail anyway. Should a name be taken just after
        // it, the move reports `nameTaken` and the loop goes on.
        if (::lstat(to.constData(), &status) == 0)
            continue;
        switch (moveWithoutReplacing(from, to)) {
        case Move::moved:
            qCInfo(storeLog) << "Set" << path << "aside as" << aside;
            return true;
        case Move::nameTaken: continue;
        case Move::failed:
            qCWarning(storeLog) << path << "could not be set aside:" << qt_error_string(errno);
            return false;
        }
    }
    // Every name was taken; the file still lies where it was.
    return false;
}

// Follows links: a link to a folder counts as a folder, and a dangling link as no file at all.
std::optional<LibraryFileObstacle> libraryFileObstacle(const QString& path)
{
    struct stat status {};
    // Only ENOENT shows that nothing is there. Other errors, such as a folder that may not be
    // searched, leave it open, so they count as an obstacle.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(LibraryFileObstacle::unreadable);
    if (S_ISDIR(status.st_mode))
        return LibraryFileObstacle::folder;
    if (!S_ISREG(status.st_mode))
        return LibraryFileObstacle::notAFile;
    if (status.st_size > maximumLibraryFileSize)
        return LibraryFileObstacle::tooLarge;
    // What remains is a regular file of allowed size. It is not opened here: the answer relies on
    // the caller having failed to read it.
    return LibraryFileObstacle::unreadable;
}

namespace {

constexpr QByteArrayView temporaryInfix = ".saving-";
// 64 random bits written in hexadecimal, four bits to a digit.
constexpr qsizetype temporaryDigits = 16;

// Exactly the names createTemporary gives: nothing the user may have named alike.
bool isTemporaryName(QByteArrayView name, QByteArrayView fileName)
{
    // The length is compared first, since `sliced` and `last` need a name that is long enough. For
    // "library.json" it must be 12 + 8 + 16 = 36.
    return name.size() == fileName.size() + temporaryInfix.size() + temporaryDigits && name.startsWith(fileName)
        && name.sliced(fileName.size()).startsWith(temporaryInfix)
        && std::ranges::all_of(name.last(temporaryDigits),
                               [](char digit) { return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'); });
}

// A new name beside `path`, opened with the mode any new file of the user's gets (the umask applies); the file it
// replaces keeps its mode, which the user may have set.
int createTemporary(const QByteArray& path, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The number comes without leading zeros, so 255 is padded to "00000000000000ff";
        // unpadded, the clean-up would not recognise the name.
        name = path + temporaryInfix.toByteArray()
            + QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(temporaryDigits, '0');
        // O_EXCL makes an existing name, even a link, fail with EEXIST instead of being opened and
        // written through.
        const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0 && errno == EEXIST)
            continue;
        struct stat replaced {};
        // stat runs only once the file is open, so the errno of a failed open reaches the caller
        // unchanged. A mode that cannot be copied does not stop the save.
        if (file >= 0 && ::stat(path.constData(), &replaced) == 0)
            (void)::fchmod(file, replaced.st_mode & 07777);
        return file;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::error_code writeLibraryFile(const QString& path, const QByteArray& bytes)
{
    const auto lastError = [] { return std::error_code(errno, std::generic_category()); };
    // The data folder may have been removed since the start.
    QDir().mkpath(QFileInfo(path).path());
    QByteArray temporary;
    files::RegularFile file(createTemporary(QFile::encodeName(path), temporary));
    if (!file)
        return lastError();
    // Gathered in a lambda so that each failure after the temporary was created passes the one
    // clean-up below.
    const auto written = [&]() -> std::error_code {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t count =
                ::write(file.descriptor(), bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            // A write that takes nothing and reports no error would repeat for ever, so it ends as
            // a full disk.
            if (count <= 0)
                return count < 0 ? lastError() : std::make_error_code(std::errc::no_space_on_device);
            done += count;
        }
        // The data must be on disk before the rename: otherwise a power cut could leave the new
        // name on an incomplete file. The close is checked too, as some file systems report a
        // failed write only there.
        if (::fdatasync(file.descriptor()) != 0 || !file.close())
            return lastError();
        if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
            return lastError();
        return {};
    }();
    // An error code tests true for a failure. After a success the temporary's name is already gone
    // through the rename.
    if (written)
        ::unlink(temporary.constData());
    return written;
}

// Must not run while a save of the same path is under way, since a temporary in use looks just
// like a leftover. The writer calls it before it starts its thread.
void removeLeftoverTemporaries(const QString& path)
{
    const QFileInfo file(path);
    const QByteArray fileName = QFile::encodeName(file.fileName());
    const int folder = ::open(QFile::encodeName(file.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    // From here the stream owns the descriptor and closedir closes it; only when this call fails
    // must it be closed by hand.
    DIR* entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name, fileName))
            continue;
        struct stat status {};
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
            qCInfo(storeLog) << "Removed" << QFile::decodeName(entry->d_name) << "left by a save that was cut short";
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

} // namespace zivo
