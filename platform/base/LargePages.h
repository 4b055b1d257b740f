// Large buffers about to be filled once (a file read whole, a text encoded, a picture decoded): on this system each
// small page a fresh buffer touches costs a fault, which makes filling tens of megabytes take several times as long
// as the filling itself. Asked for before the buffer is touched, the system backs it with large pages where it can.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace zivo::base {

inline constexpr std::size_t largePageSize = std::size_t(2) << 20;

// Advice only: the large pages that fit wholly inside the buffer; nothing for a buffer too small to hold two.
inline void adviseLargePages(void* data, std::size_t size)
{
    if (size < 2 * largePageSize)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + largePageSize - 1) & ~(largePageSize - 1);
    const std::uintptr_t end = (start + size) & ~(largePageSize - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace zivo::base
