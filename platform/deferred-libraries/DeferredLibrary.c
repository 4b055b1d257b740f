#define _GNU_SOURCE
#include "platform/deferred-libraries/DeferredLibrary.h"

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

// Loads are rare and short: one lock for every library.
static pthread_mutex_t load_lock = PTHREAD_MUTEX_INITIALIZER;

static void load(struct zivo_deferred_library* library)
{
    // Global, as when the program linked it: the library's own plug-ins link it by name and bind to it.
    void* handle = dlopen(library->soname, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        fprintf(stderr, "%s: cannot load %s: %s\n", program_invocation_short_name, library->soname, dlerror());
        abort();
    }
    for (uint64_t i = 0; i < library->count; ++i) {
        void* function = dlsym(handle, library->names + library->name_offsets[i]);
        // A function this version lacks keeps its slot: a call to it comes back here and is reported.
        if (function)
            __atomic_store_n(&library->slots[i], function, __ATOMIC_RELEASE);
    }
    __atomic_store_n(&library->handle, handle, __ATOMIC_RELEASE);
}

void* zivo_deferred_resolve(struct zivo_deferred_library* library, uint32_t index)
{
    if (!__atomic_load_n(&library->handle, __ATOMIC_ACQUIRE)) {
        pthread_mutex_lock(&load_lock);
        if (!__atomic_load_n(&library->handle, __ATOMIC_ACQUIRE))
            load(library);
        pthread_mutex_unlock(&load_lock);
    }
    const char* name = library->names + library->name_offsets[index];
    void* function = dlsym(__atomic_load_n(&library->handle, __ATOMIC_ACQUIRE), name);
    if (!function) {
        fprintf(stderr, "%s: %s has no %s\n", program_invocation_short_name, library->soname, name);
        abort();
    }
    return function;
}
