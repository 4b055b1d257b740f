/*
 * Maps engine numbers to categories and back; the round trip can lose the number: 7 reads as
 * devices, which goes back as 0.
 */
#include "Kordo/Media/DiscoveryCategory.h"

namespace kordo {

DiscoveryCategory discoveryCategoryFromLibVLCValue(int value)
{
    switch (value) {
    case 1:
        return DiscoveryCategory::lan;
    case 2:
        return DiscoveryCategory::podcasts;
    case 3:
        return DiscoveryCategory::localDirectories;
    default:
        return DiscoveryCategory::devices;
    }
}

int libVLCValue(DiscoveryCategory category)
{
    return static_cast<int>(category);
}

} // namespace kordo
