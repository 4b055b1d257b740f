/*
 * Collects the audio files below a folder and makes a bookmark for each. Walk goes through the
 * tree with its own stack instead of recursion and keeps paths as the bytes the system gave.
 * audioFilesBelow then leaves out paths that cannot be used, sorts the rest and creates the
 * bookmarks. A stop request is looked at in each of the walking and bookmarking loops and makes
 * the whole result empty.
 */
#include "ZIVOPlayer/Store/FolderWalk.h"

#include "ZIVOPlayer/Core/MediaKind.h"
#include "ZIVOPlayer/Core/TextComparison.h"

#include "platform/bookmarks/Bookmark.h"

#include <QByteArrayView>
#include <QFile>
#include <QUrl>

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zivo {

namespace {

// File systems that show the kernel's state, not files: walking them takes minutes and finds nothing.
bool isPseudoFileSystemType(decltype(statfs::f_type) type)
{
    // Uses the field's own type, which differs between architectures, so values compare without
    // conversion.
    static constexpr std::array<decltype(statfs::f_type), 18> types{
        PROC_SUPER_MAGIC, SYSFS_MAGIC,      DEBUGFS_MAGIC,       TRACEFS_MAGIC,   SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC, PSTOREFS_MAGIC, BPF_FS_MAGIC,       DEVPTS_SUPER_MAGIC, BINFMTFS_MAGIC, EFIVARFS_MAGIC,
        NSFS_MAGIC,       SELINUX_MAGIC,    SMACK_MAGIC,         0x19800202 /* mqueue */, 0x62656570 /* configfs */,
        0x65735543 /* fusectl */};
    return std::ranges::find(types, type) != types.end();
}

// /dev is a tmpfs by type (devtmpfs), so it is known by its path; /proc and /sys also by path where a
// statfs cannot tell.
bool isPseudoFileSystemPath(const std::string& path)
{
    // Whole paths only: a folder such as /home/proc is walked.
    return path == "/proc" || path == "/sys" || path == "/dev";
}

// Tells a folder apart whatever path leads to it. The device is needed because inode numbers
// repeat between file systems.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
};

struct FolderIdentityHash {
    std::size_t operator()(const FolderIdentity& identity) const noexcept
    {
        return std::hash<dev_t>()(identity.device) * 31 + std::hash<ino_t>()(identity.inode);
    }
};

struct PendingFolder {
    std::string path;
    // Device of the folder that listed this one; the 0 given to the top folder is never compared.
    dev_t parentDevice;
};

// Serves one walk. It keeps references to the counts and the opener, so both must outlive it.
class Walk {
public:
    Walk(std::stop_token stop, FolderWalkCounts& counts, const FolderOpener& open)
        : m_stop(std::move(stop))
        , m_counts(counts)
        , m_open(open)
    {
    }

    // False when the top folder cannot be read.
    bool run(std::string top)
    {
        // Only the top folder decides the result; a sub-folder that cannot be read is skipped. A
        // stop midway can still return true, so the caller tests the token itself.
        bool readTop = false;
        std::vector<PendingFolder> pending{{std::move(top), 0}};
        for (bool first = true; !pending.empty() && !m_stop.stop_requested(); first = false) {
            // Moved out before the pop, because readFolder adds to pending and could invalidate a
            // reference into it.
            PendingFolder folder = std::move(pending.back());
            pending.pop_back();
            const bool read = readFolder(folder, first, pending);
            readTop |= first && read;
        }
        return readTop;
    }

    std::vector<std::string> takeFiles() { return std::move(m_files); }

private:
    bool readFolder(const PendingFolder& folder, bool top, std::vector<PendingFolder>& pending)
    {
        const int descriptor = m_open(folder.path);
        if (descriptor < 0)
            return false;
        struct stat status {};
        // Tested on the open descriptor, so what is checked is what gets read. A folder already in
        // m_seen is refused, which ends loops and keeps a folder mounted in two places from being
        // listed twice.
        if (::fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode) || isPseudo(descriptor, folder, status, top)
            || !m_seen.insert({status.st_dev, status.st_ino}).second) {
            ::close(descriptor);
            return false;
        }
        // From here closedir closes the descriptor as well; until this succeeds each early exit
        // must close it.
        DIR* directory = ::fdopendir(descriptor);
        if (!directory) {
            ::close(descriptor);
            return false;
        }
        ++m_counts.folders;
        // With "/" as top folder a child becomes "/proc", not "//proc", which the test by path
        // would miss.
        const std::string prefix = folder.path.ends_with('/') ? folder.path : folder.path + '/';
        // Marks where this folder's children begin, so only they are reversed below. Entries a, b,
        // c end up as c, b, a, and a is taken next, with everything below it before b.
        const std::size_t firstChild = pending.size();
        while (const dirent* entry = ::readdir(directory)) {
            if (m_stop.stop_requested())
                break;
            const std::string_view name = entry->d_name;
            // Skips hidden entries and also "." and "..", the second of which would lead the walk
            // up out of the folder.
            if (name.starts_with('.'))
                continue;
            unsigned char type = entry->d_type;
            // Some file systems don't report the type with the entry, so it is asked for here.
            // Links are not followed and stay DT_UNKNOWN, which neither branch below takes, just
            // as it is with DT_LNK.
            if (type == DT_UNKNOWN) {
                struct stat entryStatus {};
                if (::fstatat(::dirfd(directory), entry->d_name, &entryStatus, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(entryStatus.st_mode) ? DT_DIR : S_ISREG(entryStatus.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                pending.push_back({prefix + entry->d_name, status.st_dev});
            } else if (type == DT_REG && isAudioName(name)) {
                m_files.push_back(prefix + entry->d_name);
                ++m_counts.audioFiles;
            }
        }
        ::closedir(directory);
        // The first sub-folder read comes out first.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(firstChild), pending.end());
        return true;
    }

    bool isPseudo(int descriptor, const PendingFolder& folder, const struct stat& status, bool top) const
    {
        if (isPseudoFileSystemPath(folder.path))
            return true;
        // A file system's type changes only where another one is mounted.
        if (!top && status.st_dev == folder.parentDevice)
            return false;
        // If the type cannot be read, the folder counts as an ordinary one.
        struct statfs system {};
        return ::fstatfs(descriptor, &system) == 0 && isPseudoFileSystemType(system.f_type);
    }

    // Classified once per extension: the type database is far slower than the walk.
    bool isAudioName(std::string_view name)
    {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos)
            return false;
        // Taken as written, so "mp3" and "MP3" are classified once each.
        const std::string extension(name.substr(dot + 1));
        auto known = m_audioExtensions.find(extension);
        if (known == m_audioExtensions.end()) {
            // A made-up name stands for all files with the extension: "song.flac" is classified as
            // "/x.flac".
            const QString sample = QStringLiteral("/x.") + QFile::decodeName(QByteArray::fromStdString(extension));
            known = m_audioExtensions.emplace(extension, classify(QUrl::fromLocalFile(sample)) == MediaKind::audio).first;
        }
        return known->second;
    }

    std::stop_token m_stop;
    FolderWalkCounts& m_counts;
    const FolderOpener& m_open;
    std::unordered_set<FolderIdentity, FolderIdentityHash> m_seen;
    std::unordered_map<std::string, bool> m_audioExtensions;
    std::vector<std::string> m_files;
};

} // namespace

int openFolder(const std::string& path)
{
    // O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
    // from programs started meanwhile.
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::optional<FolderWalkResult> audioFilesBelow(const QString& folder, std::stop_token stop, FolderWalkCounts& counts,
                                                const FolderOpener& open)
{
    Walk walk(stop, counts, open);
    // Empty both for an unreadable top folder and for a stop; a readable folder without audio
    // gives a result with no files.
    if (!walk.run(QFile::encodeName(folder).toStdString()) || stop.stop_requested())
        return std::nullopt;
    FolderWalkResult result;
    QStringList paths;
    // PATH_MAX includes the closing zero: at 4096, a path of 4095 bytes stays and one of 4096 is
    // left out. The walk has already counted these files in audioFiles, so that number can exceed
    // the files returned.
    for (const std::string& path : walk.takeFiles()) {
        // Such a path would come back from text with other bytes, naming no file.
        if (!QByteArrayView(path).isValidUtf8())
            ++result.leftOut.undecodablePaths;
        else if (path.size() >= PATH_MAX)
            ++result.leftOut.tooLongPaths;
        else
            paths.append(QFile::decodeName(QByteArray::fromStdString(path)));
    }
    // Sorted before the bookmarks are made, so result.files takes over this order.
    sortLikeFileBrowser(paths, std::identity());
    result.files.reserve(paths.size());
    for (const QString& path : std::as_const(paths)) {
        if (stop.stop_requested())
            return std::nullopt;
        // A file whose bookmark fails is counted and the rest go on.
        if (auto bookmark = bookmarks::createBookmark(path))
            result.files.append({path, std::move(*bookmark)});
        else
            ++result.leftOut.unreadable;
    }
    return result;
}

} // namespace zivo
