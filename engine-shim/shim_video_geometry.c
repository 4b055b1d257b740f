/*
 * Checks a source geometry and works out its square-pixel size in whole numbers, without rounding.
 * The public size function validates first, so the helpers can divide by the aspect terms; they
 * write the outputs only on success.
 */
#include "engine-shim/shim_video_geometry.h"

bool shim_video_geometry_is_valid(const libvlc_video_source_geometry_t *g)
{
    /* Each offset is compared with its side before the subtraction, which would otherwise wrap
       around. */
    return g->width != 0 && g->height != 0 && g->visible_width != 0 && g->visible_height != 0
        && g->x_offset <= g->width && g->visible_width <= g->width - g->x_offset
        && g->y_offset <= g->height && g->visible_height <= g->height - g->y_offset
        && g->sar_num != 0 && g->sar_den != 0 && g->orientation < 8;
}

static bool within_bounds(uint64_t width, uint64_t height)
{
    /* Bounding the sides first keeps the product small. 16384 × 4096 is exactly 256 MiB and
       passes; 16384 × 16384 doesn't. */
    return width >= 1 && height >= 1 && width <= shim_video_maximum_side && height <= shim_video_maximum_side
        && width * 4 * height <= SHIM_VIDEO_MAXIMUM_FRAME_BYTES;
}

/* `value` × `numerator` ÷ `denominator` into `out`, when it is whole and at least 1. The terms are
 * 32-bit: the product fits. */
static bool scaled_exactly(uint64_t value, uint64_t numerator, uint64_t denominator, uint64_t *out)
{
    const uint64_t product = value * numerator;
    if (product % denominator != 0 || product < denominator)
        return false;
    *out = product / denominator;
    return true;
}

static bool width_scaled(const libvlc_video_source_geometry_t *g, unsigned *width, unsigned *height)
{
    uint64_t scaled;
    if (!scaled_exactly(g->visible_width, g->sar_num, g->sar_den, &scaled) || !within_bounds(scaled, g->visible_height))
        return false;
    *width = (unsigned)scaled;
    *height = g->visible_height;
    return true;
}

static bool height_scaled(const libvlc_video_source_geometry_t *g, unsigned *width, unsigned *height)
{
    uint64_t scaled;
    if (!scaled_exactly(g->visible_height, g->sar_den, g->sar_num, &scaled) || !within_bounds(g->visible_width, scaled))
        return false;
    *width = g->visible_width;
    *height = (unsigned)scaled;
    return true;
}

bool shim_video_exact_aspect_size(const libvlc_video_source_geometry_t *g, unsigned *width, unsigned *height)
{
    if (!shim_video_geometry_is_valid(g))
        return false;
    if (g->sar_num == g->sar_den) {
        if (!within_bounds(g->visible_width, g->visible_height))
            return false;
        *width = g->visible_width;
        *height = g->visible_height;
        return true;
    }
    /* Enlarging is tried first. For 100 × 80 at 4:3, the width 400 ÷ 3 isn't whole, so the height
       shrinks to 240 ÷ 4 = 60, giving 100 × 60. */
    if (g->sar_num > g->sar_den)
        return width_scaled(g, width, height) || height_scaled(g, width, height);
    return height_scaled(g, width, height) || width_scaled(g, width, height);
}
