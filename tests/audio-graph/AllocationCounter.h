// Counts the heap allocations made through operator new on the calling thread, so that a test can show
// that real-time code allocates nothing. The program's operator new is replaced for this
// (AllocationCounter.cpp); memory from malloc directly is not counted.
#pragma once

#include <cstdint>

namespace zivo::audio::test {

std::int64_t allocationsOnThisThread() noexcept;

} // namespace zivo::audio::test
