/*
 * Packs the three leading numbers of the running libVLC's version text; whatever follows them is
 * ignored.
 */
#include "engine-shim/shim_version.h"

#include <stdio.h>

#include <vlc/libvlc.h>
#include <vlc/libvlc_version.h>

int shim_abi_version(void)
{
    int major = 0;
    int minor = 0;
    int revision = 0;
    if (sscanf(libvlc_get_version(), "%d.%d.%d", &major, &minor, &revision) != 3)
        return 0;
    return LIBVLC_VERSION(major, minor, revision, 0);
}
