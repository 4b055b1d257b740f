/*
 * Reads a native player's variables by name through libVLC's core functions. Those work on a
 * vlc_object_t, so the readers first cast the public player pointer to one.
 */
#include "tests/kordo/NativePlayerVariables.h"

#include <vlc_common.h>
#include <vlc_variables.h>

#include <cstdlib>

namespace kordo::test {

namespace {

// libVLC 3's media player is a core object.
vlc_object_t* coreObject(libvlc_media_player_t* player)
{
    return reinterpret_cast<vlc_object_t*>(player);
}

} // namespace

std::string nativePlayerText(libvlc_media_player_t* player, const char* name)
{
    char* text = var_GetString(coreObject(player), name);
    std::string copy = text ? text : "";
    // var_GetString returns a heap string that the caller must free, so it is copied first. A null
    // text becomes an empty string, and free accepts null.
    std::free(text);
    return copy;
}

float nativePlayerFloat(libvlc_media_player_t* player, const char* name)
{
    return var_GetFloat(coreObject(player), name);
}

std::int64_t nativePlayerInteger(libvlc_media_player_t* player, const char* name)
{
    return var_GetInteger(coreObject(player), name);
}

void* nativePlayerAddress(libvlc_media_player_t* player, const char* name)
{
    return var_GetAddress(coreObject(player), name);
}

} // namespace kordo::test
