/* Thumbnail requests in the shape of the engine's later thumbnailer, which libVLC 3 lacks: each
 * request plays a media of the same location on a hidden player of an engine instance of its own (no
 * audio output), starting at the requested time without audio, and keeps the first picture its
 * memory video output shows: the first decoded at or after that time, in square pixels of the
 * source's display aspect. */
#ifndef ZIVO_SHIM_THUMBNAIL_H
#define ZIVO_SHIM_THUMBNAIL_H

#include <stdint.h>

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct shim_thumbnail_request_t shim_thumbnail_request_t;

typedef enum shim_thumbnail_seek_speed_t {
    shim_thumbnail_seek_precise = 0,
    shim_thumbnail_seek_fast = 1,
} shim_thumbnail_seek_speed_t;

/* A picture in memory: rows of `width` BGRA pixels, `pitch` bytes apart. */
typedef struct shim_thumbnail_picture_t {
    unsigned char *pixels;
    unsigned width;
    unsigned height;
    unsigned pitch;
} shim_thumbnail_picture_t;

/* Called once per request, on the request's own thread, unless the request is destroyed first; it
 * comes as soon as the outcome is known, before the hidden player is stopped. `picture` is NULL when
 * no picture was made (no video, an error, the time-out, a cancellation); it is valid only during the
 * call. */
typedef void (*shim_thumbnail_callback)(void *opaque, const shim_thumbnail_picture_t *picture);

/* Starts a request for the picture at `time_ms`. A `timeout_ms` of 0 waits for as long as it takes.
 * The callback may run before this returns. NULL when the request cannot start; the callback then
 * never runs. The media may be released once this returns. */
shim_thumbnail_request_t *shim_media_thumbnail_request_by_time(libvlc_media_t *media, int64_t time_ms,
                                                                shim_thumbnail_seek_speed_t speed, int64_t timeout_ms,
                                                                shim_thumbnail_callback callback,
                                                                void *opaque);

/* Ends the request: a running one stops its player without a picture. When this returns the
 * callback has run or never will. It waits for the hidden player's stop, which may take seconds. */
void shim_media_thumbnail_request_destroy(shim_thumbnail_request_t *request);

#ifdef __cplusplus
}
#endif

#endif
