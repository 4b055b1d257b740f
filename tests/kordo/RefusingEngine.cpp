/*
 * Takes two engine calls before the engine does: each fails once with -1 if its flag is armed, and
 * is otherwise forwarded with its arguments unchanged. The flags belong to the process, not to a
 * player, so an armed refusal waits for the next such call, whichever player makes it.
 */
#include "tests/kordo/RefusingEngine.h"

#include <vlc/vlc.h>

#include <dlfcn.h>

#include <atomic>

namespace kordo::test {

namespace {

std::atomic<bool> refuseRenderer{false};
std::atomic<bool> refuseViewpoint{false};

template <typename Function>
Function engineCall(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

void refuseNextRenderer()
{
    refuseRenderer = true;
}

void refuseNextViewpoint()
{
    refuseViewpoint = true;
}

} // namespace kordo::test

// Found before the engine library's own, as a definition in the program.
extern "C" int libvlc_media_player_set_renderer(libvlc_media_player_t* player, libvlc_renderer_item_t* item)
{
    // exchange() reads and clears the flag in one step, so two calls at once cannot both be
    // refused by one request.
    if (kordo::test::refuseRenderer.exchange(false))
        return -1;
    static const auto engine = kordo::test::engineCall<int (*)(libvlc_media_player_t*, libvlc_renderer_item_t*)>("libvlc_media_player_set_renderer");
    return engine(player, item);
}

extern "C" int libvlc_video_update_viewpoint(libvlc_media_player_t* player, const libvlc_video_viewpoint_t* viewpoint, bool absolute)
{
    if (kordo::test::refuseViewpoint.exchange(false))
        return -1;
    static const auto engine =
        kordo::test::engineCall<int (*)(libvlc_media_player_t*, const libvlc_video_viewpoint_t*, bool)>("libvlc_video_update_viewpoint");
    return engine(player, viewpoint, absolute);
}
