/* Interface of the engine-library additions: a capability probe, extended memory-video format
 * callbacks that learn the source geometry, and the player's media and length read under one lock.
 * A stock libVLC has none of them; the shim (shim_extensions.h) is the only caller. */
#ifndef ZIVO_ENGINE_EXTENSION_H
#define ZIVO_ENGINE_EXTENSION_H

#include <stdbool.h>
#include <stdint.h>

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Source format as the engine opens its video output, after the source orientation was applied to
 * the sizes; `orientation` is the source's own, unapplied value (0 = upright). */
typedef struct libvlc_video_source_geometry_t {
    uint32_t width;
    uint32_t height;
    uint32_t visible_width;
    uint32_t visible_height;
    uint32_t x_offset;
    uint32_t y_offset;
    uint32_t sar_num;
    uint32_t sar_den;
    uint32_t orientation;
} libvlc_video_source_geometry_t;

/* Extended format setup: as libvlc_video_format_cb, told the source geometry as well. */
typedef unsigned (*libvlc_video_format_ex_cb)(void **opaque, char *chroma,
                                              const libvlc_video_source_geometry_t *geometry,
                                              unsigned *width, unsigned *height, unsigned *pitches,
                                              unsigned *lines);

/* The player's current media (one reference for the caller, or NULL) and its length in
 * milliseconds (-1 without a media). */
typedef struct libvlc_media_and_length_t {
    libvlc_media_t *media;
    int64_t length;
} libvlc_media_and_length_t;

int libvlc_extensions_available(void);
void libvlc_video_set_format_callbacks_ex(libvlc_media_player_t *player,
                                          libvlc_video_format_ex_cb setup,
                                          libvlc_video_cleanup_cb cleanup);
bool libvlc_media_player_get_media_and_length(libvlc_media_player_t *player,
                                              libvlc_media_and_length_t *out);

#ifdef __cplusplus
}
#endif

#endif
