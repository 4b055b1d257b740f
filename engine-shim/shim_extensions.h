/* Calls of the engine-library additions, each guarded by the capability probe: with a stock
 * engine they do nothing and report it, so the caller takes its fallback. */
#ifndef ZIVO_SHIM_EXTENSIONS_H
#define ZIVO_SHIM_EXTENSIONS_H

#include <stdbool.h>

#include "engine-extension/engine_extension.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Whether the engine carries the additions. */
bool shim_has_extensions(void);

/* Sets (or, with NULL callbacks, clears) the extended format callbacks when the engine has them;
 * returns whether it did. */
bool shim_set_video_format_callbacks_ex(libvlc_media_player_t *player,
                                        libvlc_video_format_ex_cb setup,
                                        libvlc_video_cleanup_cb cleanup);

/* The classic format callbacks, in place of extended ones set before (libVLC's own call leaves
 * those in force). */
void shim_video_set_format_callbacks(libvlc_media_player_t *player, libvlc_video_format_cb setup,
                                     libvlc_video_cleanup_cb cleanup);

/* With a record: sets it to {NULL, -1}, then fills it when the engine has the additions. True when
 * the record holds a media, which the caller releases. */
bool shim_player_get_media_and_length(libvlc_media_player_t *player,
                                      libvlc_media_and_length_t *out);

#ifdef __cplusplus
}
#endif

#endif
