#include "tests/kordo/RefusingEngine.h"

#include <vlc/vlc.h>

#include <dlfcn.h>

#include <atomic>

namespace kordo::test {

namespace {

std::atomic<bool> refuseRenderer{false};

} // namespace

void refuseNextRenderer()
{
    refuseRenderer = true;
}

} // namespace kordo::test

// Found before the engine library's own, as a definition in the program.
extern "C" int libvlc_media_player_set_renderer(libvlc_media_player_t* player, libvlc_renderer_item_t* item)
{
    if (kordo::test::refuseRenderer.exchange(false))
        return -1;
    using Engine = int (*)(libvlc_media_player_t*, libvlc_renderer_item_t*);
    static const auto engine = reinterpret_cast<Engine>(dlsym(RTLD_NEXT, "libvlc_media_player_set_renderer"));
    return engine(player, item);
}
