// The owned descriptor of a regular file. Opening never waits: a FIFO opened for reading the usual way
// waits for a writer, and a device may never answer, so anything but a regular file is refused.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <filesystem>
#include <utility>

namespace zivo::files {

class RegularFile {
public:
    enum class OpenFailure { missing, unreadable, notRegular };

    RegularFile() = default;
    // Takes over a descriptor of a regular file, such as one just created; a negative one is not open.
    explicit RegularFile(int descriptor) : m_descriptor(descriptor) {}
    RegularFile(RegularFile&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    RegularFile& operator=(RegularFile other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~RegularFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    // Opens for reading; says why when the path names no regular file that can be read.
    static std::expected<RegularFile, OpenFailure> tryOpen(const std::filesystem::path& path)
    {
        RegularFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!file)
            return std::unexpected(errno == ENOENT ? OpenFailure::missing : OpenFailure::unreadable);
        struct stat status {};
        if (::fstat(file.m_descriptor, &status) != 0)
            return std::unexpected(OpenFailure::unreadable);
        if (!S_ISREG(status.st_mode))
            return std::unexpected(OpenFailure::notRegular);
        // Reads of a regular file never wait anyway; the flag would only surprise the libraries reading it.
        ::fcntl(file.m_descriptor, F_SETFL, ::fcntl(file.m_descriptor, F_GETFL) & ~O_NONBLOCK);
        return file;
    }

    // Not open when the path names no regular file that can be read.
    static RegularFile open(const std::filesystem::path& path) { return tryOpen(path).value_or(RegularFile()); }

    explicit operator bool() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }
    // Hands the descriptor over to a library that closes it.
    int release() { return std::exchange(m_descriptor, -1); }
    // Closes now, so that a failure to close (a write that never reached the disk) can be told: false then.
    bool close() { return ::close(std::exchange(m_descriptor, -1)) == 0; }

private:
    int m_descriptor = -1;
};

} // namespace zivo::files
