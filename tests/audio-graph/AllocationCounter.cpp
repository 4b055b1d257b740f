/*
 * Replaces the program's global operator new and delete with versions built on malloc and free,
 * where each new adds one to a counter. A test reads the counter before and after a stretch of
 * code and compares.
 */
#include "tests/audio-graph/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// One counter per thread, so work on other threads does not disturb a measurement and no locking
// is needed.
thread_local std::int64_t allocations = 0;

void* allocate(std::size_t size)
{
    ++allocations;
    // malloc(0) may return null, which would look like a failure, so a size of zero asks for one
    // byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

std::int64_t zivo::audio::test::allocationsOnThisThread() noexcept
{
    return allocations;
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Counts here and not through allocate(), whose exception would end the program in a noexcept
    // function.
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
