// Engine renderer items made as a discovery module makes them: libVLC 3 hands its clients the
// core's items unchanged, so the core's constructor gives the tests renderers without a network.
#pragma once

#include <vlc/vlc.h>

#include <dlfcn.h>

namespace kordo::test {

// Renders to `uri`, whose scheme names the engine's stream output module.
inline libvlc_renderer_item_t* makeEngineItem(const char* name, const char* iconURI, int flags,
                                              const char* type = "chromecast", const char* uri = "chromecast://192.0.2.7:8009")
{
    using Constructor = libvlc_renderer_item_t* (*)(const char*, const char*, const char*, const char*, const char*, const char*, int);
    static const auto construct = reinterpret_cast<Constructor>(dlsym(RTLD_DEFAULT, "vlc_renderer_item_new"));
    return construct ? construct(type, name, uri, nullptr, nullptr, iconURI, flags) : nullptr;
}

// One engine item, with the reference its maker holds.
struct EngineItem {
    EngineItem(const char* name, const char* iconURI, int flags)
        : pointer(makeEngineItem(name, iconURI, flags))
    {
    }
    explicit EngineItem(libvlc_renderer_item_t* item)
        : pointer(item)
    {
    }
    ~EngineItem()
    {
        if (pointer)
            libvlc_renderer_item_release(pointer);
    }
    EngineItem(const EngineItem&) = delete;
    EngineItem& operator=(const EngineItem&) = delete;

    libvlc_renderer_item_t* pointer;
};

} // namespace kordo::test
