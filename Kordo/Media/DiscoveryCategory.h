// The kinds of media source the engine's discovery services look for.
#pragma once

namespace kordo {

enum class DiscoveryCategory {
    devices = 0,
    lan = 1,
    podcasts = 2,
    localDirectories = 3,
};

// Numbers the engine may add later read as `devices`.
DiscoveryCategory discoveryCategoryFromLibVLCValue(int value);
int libVLCValue(DiscoveryCategory category);

} // namespace kordo
