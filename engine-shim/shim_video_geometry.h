/* Sizes of the memory video path, bounded: a source geometry's validity and the square-pixel size
 * that keeps its display aspect exactly. Sides stay within 16384 and a BGRA frame within 256 MiB,
 * with every product computed on 64 bits. */
#ifndef ZIVO_SHIM_VIDEO_GEOMETRY_H
#define ZIVO_SHIM_VIDEO_GEOMETRY_H

#include <stdbool.h>
#include <stdint.h>

#include "engine-extension/engine_extension.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    shim_video_maximum_side = 16384,
};
#define SHIM_VIDEO_MAXIMUM_FRAME_BYTES ((uint64_t)256 << 20)

/* Non-zero sizes and aspect terms, the visible area inside the coded one, a known orientation. */
bool shim_video_geometry_is_valid(const libvlc_video_source_geometry_t *geometry);

/* The visible area in square pixels of exactly its display aspect: wide samples widen it and tall
 * ones heighten it; when that side does not come out whole and within the bounds, the other side
 * shrinks instead. False for an invalid geometry or when neither way fits. */
bool shim_video_exact_aspect_size(const libvlc_video_source_geometry_t *geometry, unsigned *width, unsigned *height);

#ifdef __cplusplus
}
#endif

#endif
