/* References to engine media. libVLC 3 counts them with plain arithmetic, not atomically, so two
 * threads taking or giving back references to one media at once can lose a count and free the
 * media early. Every reference the program takes or gives back goes through these calls, one at a
 * time across the process, including those that engine calls hand out (a player's current media, a
 * list's item); what the engine does with its own references inside stays beyond this lock, so a
 * media that an engine player opens and stops on its own threads is one no other code touches. */
#ifndef ZIVO_SHIM_MEDIA_H
#define ZIVO_SHIM_MEDIA_H

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

void shim_media_retain(libvlc_media_t *media);
void shim_media_release(libvlc_media_t *media);

/* Runs `body` holding the reference lock: for engine calls that take and give back references of
 * their own. */
void shim_media_with_references_locked(void (*body)(void *context), void *context);

/* A new media of the same location as `media`, made on `instance`, with one reference for the
 * caller; NULL when `media` has no location or the engine refuses. Unlike this engine's duplicate
 * it shares no input with `media`: neither the options added to it nor the reports of its parses. */
libvlc_media_t *shim_media_new_like(libvlc_media_t *media, libvlc_instance_t *instance);

#ifdef __cplusplus
}
#endif

#endif
