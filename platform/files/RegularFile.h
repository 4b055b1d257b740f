// A read-only descriptor of a regular file. Opening never waits: a FIFO opened for reading the usual way
// waits for a writer, and a device may never answer, so anything but a regular file is refused.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace zivo::files {

class RegularFile {
public:
    RegularFile() = default;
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

    // Not open when the path names no regular file that can be read.
    static RegularFile open(const std::filesystem::path& path)
    {
        RegularFile file;
        file.m_descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat status {};
        if (file.m_descriptor < 0 || ::fstat(file.m_descriptor, &status) != 0 || !S_ISREG(status.st_mode))
            return {};
        // Reads of a regular file never wait anyway; the flag would only surprise the libraries reading it.
        ::fcntl(file.m_descriptor, F_SETFL, ::fcntl(file.m_descriptor, F_GETFL) & ~O_NONBLOCK);
        return file;
    }

    explicit operator bool() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }
    // Hands the descriptor over to a library that closes it.
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor = -1;
};

} // namespace zivo::files
