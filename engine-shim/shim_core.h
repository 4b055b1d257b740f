/* Player settings that libVLC 3 keeps only in its core: reached through the player's own object
 * variables. The only place that relies on the player being a core object. */
#ifndef SHIM_CORE_H
#define SHIM_CORE_H

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The scale of subtitle text, 1.0 = 100 %, kept in whole percents. Every subtitle shown after the
 * change takes it up; the one on screen keeps its size. */
float shim_video_get_spu_text_scale(libvlc_media_player_t *player);
void shim_video_set_spu_text_scale(libvlc_media_player_t *player, float scale);

#ifdef __cplusplus
}
#endif

#endif
