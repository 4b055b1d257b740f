#include "tests/support/GLibQuarkArrays.h"

#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The sanitizer's allocator interface, which GCC ships without its header.
extern "C" {
int __sanitizer_get_ownership(const volatile void* pointer);
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
}

namespace zivo::test {

namespace {

using Quark = std::uint32_t;

// GLib grows the table by 2,048 quarks at a time: room for far more than a test program makes. Past
// that, an outgrown array is reported again, never hidden.
std::array<std::atomic<const void*>, 64> keptArrays{};  // read by the leak checker
std::atomic<std::size_t> keptCount{0};
std::atomic<const void* const*> quarkArraySlot{nullptr};

struct Search {
    Quark quark;
    const char* string;
    const void* const* slot = nullptr;
};

// GLib keeps its array in a static pointer: look in its writable segments for the pointer to a heap block
// that holds `string` at `quark`.
int searchGLib(dl_phdr_info* info, std::size_t, void* data)
{
    auto& search = *static_cast<Search*>(data);
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libglib-2.0.so"))
        return 0;
    for (int i = 0; i < info->dlpi_phnum && !search.slot; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_W))
            continue;
        const auto begin = (info->dlpi_addr + segment.p_vaddr + alignof(void*) - 1) & ~(alignof(void*) - 1);
        const auto end = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
        for (auto at = begin; at + sizeof(void*) <= end; at += sizeof(void*)) {
            const auto* slot = reinterpret_cast<const void* const*>(at);
            const void* candidate = *slot;
            if (candidate && __sanitizer_get_ownership(candidate)
                && __sanitizer_get_allocated_size(candidate) >= (search.quark + 1) * sizeof(char*)
                && static_cast<const char* const*>(candidate)[search.quark] == search.string) {
                search.slot = slot;
                break;
            }
        }
    }
    return search.slot ? 1 : 0;
}

// After every allocation, on any thread: GLib has just allocated its next array when the one it holds
// changes.
void keepCurrentArray()
{
    const void* const* slot = quarkArraySlot.load(std::memory_order_acquire);
    if (!slot)
        return;
    const void* current = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    const std::size_t count = keptCount.load(std::memory_order_acquire);
    if (count > 0 && keptArrays[count - 1].load(std::memory_order_relaxed) == current)
        return;
    std::size_t expected = count;
    if (count < keptArrays.size() && keptCount.compare_exchange_strong(expected, count + 1))
        keptArrays[count].store(current, std::memory_order_release);
}

void afterAllocation(const volatile void*, std::size_t)
{
    keepCurrentArray();
}

} // namespace

void keepOutgrownGLibQuarkArrays()
{
    using QuarkFromString = Quark (*)(const char*);
    const auto fromStaticString = reinterpret_cast<QuarkFromString>(dlsym(RTLD_DEFAULT, "g_quark_from_static_string"));
    if (!fromStaticString)
        return;
    static constexpr const char marker[] = "zivo-test-quark-table";
    Search search{fromStaticString(marker), marker};
    dl_iterate_phdr(searchGLib, &search);
    if (!search.slot)
        return;
    quarkArraySlot.store(search.slot, std::memory_order_release);
    keepCurrentArray();
    __sanitizer_install_malloc_and_free_hooks(afterAllocation, nullptr);
}

} // namespace zivo::test

#else

namespace zivo::test {

void keepOutgrownGLibQuarkArrays() {}

} // namespace zivo::test

#endif
