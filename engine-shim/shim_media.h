/* References to engine media. libVLC 3 counts them with plain arithmetic, not atomically, so two
 * threads taking or giving back references to one media at once can lose a count and free the
 * media early. Every reference the program takes or gives back goes through these calls, one at a
 * time across the process. */
#ifndef ZIVO_SHIM_MEDIA_H
#define ZIVO_SHIM_MEDIA_H

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

void shim_media_retain(libvlc_media_t *media);
void shim_media_release(libvlc_media_t *media);

#ifdef __cplusplus
}
#endif

#endif
