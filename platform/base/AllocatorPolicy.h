// How the C library's allocator keeps the memory a program frees: set once, first thing in `main`, before any
// thread allocates.
#pragma once

#include <malloc.h>

namespace zivo::base {

inline void applyAllocatorPolicy()
{
    // The decoders', the audio graph's and the renderer's threads would each take an arena of their own, which holds
    // freed memory apart: a playing video kept tens of MiB more resident.
    mallopt(M_ARENA_MAX, 2);
    // A decoded photo's buffers (a few MiB for a preview, up to tens for its decode) would be mapped afresh for each
    // decode and unmapped after it, each new page a fault as it is filled; kept in the heap, the next decode reuses them.
    constexpr int kept = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kept);
    mallopt(M_TRIM_THRESHOLD, kept);
}

} // namespace zivo::base
