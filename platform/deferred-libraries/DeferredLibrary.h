// The run-time half of the stubs cmake/ZivoDeferredLibraries.cmake generates: a program links them in place
// of a shared library, which is then loaded on the first call into it rather than when the program starts.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One library's stubs, laid out by the generated assembly (cmake/DeferredLibraryStubs.cmake): keep the two
// in step.
struct zivo_deferred_library {
    const char* soname;
    // The names of the library's functions, each ended by a NUL, and where each starts.
    const char* names;
    const uint32_t* name_offsets;
    // The address each stub jumps to: at first its own entry into zivo_deferred_resolve.
    void** slots;
    uint64_t count;
    // Null until the library is loaded and every slot it can fill is filled.
    void* handle;
};

// Loads the library once, for every thread, and points each slot at its function. Returns the function of
// slot `index`. Ends the program, naming what is missing, when the library cannot be loaded or lacks it.
void* zivo_deferred_resolve(struct zivo_deferred_library* library, uint32_t index);

#ifdef __cplusplus
}
#endif
