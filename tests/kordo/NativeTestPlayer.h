// A raw native media player on a fixture, for tests of what sits below the Player.
#pragma once

#include "tests/kordo/HeadlessEngine.h"
#include "tests/support/TestSupport.h"

#include <vlc/vlc.h>

#include <string>

namespace kordo::test {

// The caller releases the player.
inline libvlc_media_player_t* nativePlayerFor(const std::string& fixture)
{
    libvlc_media_t* media = libvlc_media_new_path(headlessInstance()->pointer(), zivo::test::mediaPath(fixture).c_str());
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    return player;
}

inline bool waitForNativeState(libvlc_media_player_t* player, libvlc_state_t state)
{
    return zivo::test::waitUntil([&] { return libvlc_media_player_get_state(player) == state; });
}

} // namespace kordo::test
