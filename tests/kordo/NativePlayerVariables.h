// What a native player holds in its core variables, read as the engine's own modules read them:
// where the engine's interface offers no getter, this is what shows that a setting reached it.
#pragma once

#include <vlc/vlc.h>

#include <cstdint>
#include <string>

namespace kordo::test {

// Empty when the player has no such variable.
std::string nativePlayerText(libvlc_media_player_t* player, const char* name);
float nativePlayerFloat(libvlc_media_player_t* player, const char* name);
std::int64_t nativePlayerInteger(libvlc_media_player_t* player, const char* name);
void* nativePlayerAddress(libvlc_media_player_t* player, const char* name);

} // namespace kordo::test
