/* "vmemx": the engine's memory video output with the extended format setup. The client learns the
 * source geometry and answers a square-pixel size of exactly the display aspect; the engine then
 * scales and converts every picture to that size and chroma, and this output copies it into the
 * planes the client's lock hands out: the one copy between the decoder and the client. A picture
 * is copied only when every plane was given, and shown only when it was copied. The engine shows the
 * current picture again while it waits (paused, or for a late one), with the overlays, subtitles and
 * filters of that moment: the client gets each such showing too.
 *
 * The output is picked by name only (priority 0): the player's "vout" variable names it. The
 * callbacks and the client's data come from the player's memory-video variables, the extended
 * setup from "vmem-setup-ex" (see engine_extension.c); without it the classic setup is used. */
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <vlc_common.h>
#include <vlc_plugin.h>
#include <vlc_vout_display.h>

#include "engine-extension/engine_extension.h"

static int Open(vlc_object_t *);
static void Close(vlc_object_t *);

vlc_module_begin()
    set_shortname("vmemx")
    set_description("Extended video memory output")
    set_category(CAT_VIDEO)
    set_subcategory(SUBCAT_VIDEO_VOUT)
    set_capability("vout display", 0)
    set_callbacks(Open, Close)
    add_shortcut("vmemx")
vlc_module_end()

/* Built into the program, the module names its log messages itself (a plug-in's module block does). */
const char vlc_module_name[] = MODULE_STRING;

typedef unsigned (*classic_setup_cb)(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                     unsigned *pitches, unsigned *lines);
typedef void *(*lock_cb)(void *opaque, void **planes);
typedef void (*unlock_cb)(void *opaque, void *picture, void *const *planes);
typedef void (*display_cb)(void *opaque, void *picture);
typedef void (*cleanup_cb)(void *opaque);

struct vout_display_sys_t {
    picture_pool_t *pool;

    libvlc_video_format_ex_cb setup_ex;
    classic_setup_cb setup;
    lock_cb lock;
    unlock_cb unlock;
    display_cb display;
    cleanup_cb cleanup;

    /* The player's client data, and what the client's setup made of it for this output. */
    void *data;
    void *opaque;
    bool is_set_up;

    /* Per picture: the client's identifier of the planes it locked, and whether they were filled. */
    void *picture;
    bool prepared;

    unsigned pitches[PICTURE_PLANE_MAX];
    unsigned lines[PICTURE_PLANE_MAX];

    /* The geometry the client was set up with, and whether the source has changed since. */
    libvlc_video_source_geometry_t geometry;
    bool reset_pending;
};

static bool is_valid_geometry(const libvlc_video_source_geometry_t *g)
{
    return g->width != 0 && g->height != 0 && g->visible_width != 0 && g->visible_height != 0
        && g->x_offset <= g->width && g->visible_width <= g->width - g->x_offset
        && g->y_offset <= g->height && g->visible_height <= g->height - g->y_offset
        && g->sar_num != 0 && g->sar_den != 0;
}

/* The source as the client sees it: upright, and with square samples when the source states none. */
static libvlc_video_source_geometry_t source_geometry(const video_format_t *source)
{
    video_format_t upright;
    video_format_ApplyRotation(&upright, source);
    libvlc_video_source_geometry_t g = {
        .width = upright.i_width,
        .height = upright.i_height,
        .visible_width = upright.i_visible_width,
        .visible_height = upright.i_visible_height,
        .x_offset = upright.i_x_offset,
        .y_offset = upright.i_y_offset,
        .sar_num = upright.i_sar_num,
        .sar_den = upright.i_sar_den,
        .orientation = (uint32_t)source->orientation,
    };
    if (g.sar_num == 0 || g.sar_den == 0)
        g.sar_num = g.sar_den = 1;
    return g;
}

static bool is_opaque_chroma(vlc_fourcc_t chroma)
{
    const vlc_chroma_description_t *description = vlc_fourcc_GetChromaDescription(chroma);
    return description == NULL || description->plane_count == 0;
}

static bool keeps_exact_aspect(const libvlc_video_source_geometry_t *g, unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return false;
    unsigned source_num, source_den, output_num, output_den;
    const bool source_exact = vlc_ureduce(&source_num, &source_den, (uint64_t)g->visible_width * g->sar_num,
                                          (uint64_t)g->visible_height * g->sar_den, 0);
    const bool output_exact = vlc_ureduce(&output_num, &output_den, width, height, 0);
    return source_exact && output_exact && source_num == output_num && source_den == output_den;
}

/* Whether the client's planes hold a whole picture of `fmt`: the engine copies each visible line in
 * full, so a shorter pitch or fewer lines would write past the client's buffers. */
static bool planes_fit(const video_format_t *fmt, const unsigned *pitches, const unsigned *lines)
{
    picture_resource_t resource = {.p_sys = NULL};
    for (unsigned plane = 0; plane < PICTURE_PLANE_MAX; plane++) {
        if (pitches[plane] > INT_MAX || lines[plane] > INT_MAX)
            return false;
        resource.p[plane].i_pitch = (int)pitches[plane];
        resource.p[plane].i_lines = (int)lines[plane];
    }
    picture_t *picture = picture_NewFromResource(fmt, &resource);
    if (picture == NULL)
        return false;
    bool fit = true;
    for (int plane = 0; plane < picture->i_planes; plane++)
        fit = fit && picture->p[plane].i_visible_pitch <= picture->p[plane].i_pitch
           && picture->p[plane].i_visible_lines <= picture->p[plane].i_lines;
    picture_Release(picture);
    return fit;
}

/* Sets the client up for `source`: on success `fmt` is the format the client takes. */
static int SetUp(vout_display_t *vd, const video_format_t *source, video_format_t *fmt)
{
    vout_display_sys_t *sys = vd->sys;
    video_format_ApplyRotation(fmt, source);
    fmt->p_palette = NULL;

    char chroma[5];
    memcpy(chroma, &fmt->i_chroma, 4);
    chroma[4] = '\0';
    memset(sys->pitches, 0, sizeof(sys->pitches));
    memset(sys->lines, 0, sizeof(sys->lines));
    sys->opaque = sys->data;

    unsigned width, height;
    if (sys->setup_ex != NULL) {
        const libvlc_video_source_geometry_t geometry = source_geometry(source);
        msg_Dbg(vd, "source %4.4s coded %ux%u visible %ux%u offset %u,%u sar %u:%u orientation %u projection %d",
                chroma, geometry.width, geometry.height, geometry.visible_width, geometry.visible_height,
                geometry.x_offset, geometry.y_offset, geometry.sar_num, geometry.sar_den, geometry.orientation,
                (int)source->projection_mode);
        if (!is_valid_geometry(&geometry)) {
            msg_Err(vd, "invalid extended vmem source geometry");
            return VLC_EGENERIC;
        }
        width = geometry.visible_width;
        height = geometry.visible_height;
        if (sys->setup_ex(&sys->opaque, chroma, &geometry, &width, &height, sys->pitches, sys->lines) == 0) {
            msg_Err(vd, "extended video format setup failure");
            return VLC_EGENERIC;
        }
        sys->is_set_up = true;
        sys->geometry = geometry;
        if (!keeps_exact_aspect(&geometry, width, height)) {
            msg_Err(vd, "extended vmem output does not preserve exact aspect");
            return VLC_EGENERIC;
        }
        fmt->i_sar_num = fmt->i_sar_den = 1;
    } else {
        width = fmt->i_width;
        height = fmt->i_height;
        if (sys->setup(&sys->opaque, chroma, &width, &height, sys->pitches, sys->lines) == 0) {
            msg_Err(vd, "video format setup failure (no pictures)");
            return VLC_EGENERIC;
        }
        sys->is_set_up = true;
    }

    fmt->i_chroma = vlc_fourcc_GetCodecFromString(VIDEO_ES, chroma);
    if (fmt->i_chroma == 0 || is_opaque_chroma(fmt->i_chroma)) {
        msg_Err(vd, "vmem-chroma should be 4 characters long");
        return VLC_EGENERIC;
    }
    fmt->i_width = fmt->i_visible_width = width;
    fmt->i_height = fmt->i_visible_height = height;
    fmt->i_x_offset = fmt->i_y_offset = 0;
    fmt->i_rmask = fmt->i_gmask = fmt->i_bmask = 0;
    video_format_FixRgb(fmt);
    if (!planes_fit(fmt, sys->pitches, sys->lines)) {
        msg_Err(vd, "vmem planes are smaller than the picture");
        return VLC_EGENERIC;
    }
    return VLC_SUCCESS;
}

static void CleanUp(vout_display_sys_t *sys)
{
    if (sys->is_set_up && sys->cleanup != NULL)
        sys->cleanup(sys->opaque);
    sys->is_set_up = false;
    sys->opaque = sys->data;
}

static picture_pool_t *Pool(vout_display_t *vd, unsigned count)
{
    vout_display_sys_t *sys = vd->sys;
    if (sys->pool == NULL)
        sys->pool = picture_pool_NewFromFormat(&vd->fmt, count);
    return sys->pool;
}

static void Prepare(vout_display_t *vd, picture_t *picture, subpicture_t *subpicture)
{
    vout_display_sys_t *sys = vd->sys;
    VLC_UNUSED(subpicture);
    sys->prepared = false;
    if (!sys->is_set_up)
        return;

    void *planes[PICTURE_PLANE_MAX] = {NULL};
    sys->picture = sys->lock(sys->opaque, planes);

    bool complete = true;
    for (int plane = 0; plane < picture->i_planes; plane++)
        complete = complete && planes[plane] != NULL;
    if (complete) {
        picture_resource_t resource = {.p_sys = NULL};
        for (int plane = 0; plane < picture->i_planes; plane++) {
            resource.p[plane].p_pixels = planes[plane];
            resource.p[plane].i_lines = (int)sys->lines[plane];
            resource.p[plane].i_pitch = (int)sys->pitches[plane];
        }
        picture_t *locked = picture_NewFromResource(&vd->fmt, &resource);
        if (locked != NULL) {
            picture_CopyPixels(locked, picture);
            picture_Release(locked);
            sys->prepared = true;
        }
    }

    if (sys->unlock != NULL)
        sys->unlock(sys->opaque, sys->picture, planes);
}

static void Display(vout_display_t *vd, picture_t *picture, subpicture_t *subpicture)
{
    vout_display_sys_t *sys = vd->sys;
    if (sys->prepared && sys->display != NULL)
        sys->display(sys->opaque, sys->picture);
    sys->prepared = false;
    picture_Release(picture);
    if (subpicture != NULL)
        subpicture_Delete(subpicture);
}

/* A change of the source's aspect or crop (the engine has updated the source already) reaches this
 * output only after it opened: the decoder often states the sample aspect late. The client is set up
 * anew for it, with a cleanup in between, once the engine lets go of the current pictures. */
static int ChangeSource(vout_display_t *vd)
{
    vout_display_sys_t *sys = vd->sys;
    if (sys->setup_ex == NULL || sys->reset_pending)
        return VLC_SUCCESS;
    const libvlc_video_source_geometry_t wanted = source_geometry(&vd->source);
    if (memcmp(&wanted, &sys->geometry, sizeof(wanted)) == 0)
        return VLC_SUCCESS;
    sys->reset_pending = true;
    vout_display_SendEventPicturesInvalid(vd);
    return VLC_SUCCESS;
}

static int ResetPictures(vout_display_t *vd)
{
    vout_display_sys_t *sys = vd->sys;
    if (!sys->reset_pending)
        return VLC_SUCCESS;
    sys->reset_pending = false;
    if (sys->pool != NULL) {
        picture_pool_Release(sys->pool);
        sys->pool = NULL;
    }
    CleanUp(sys);

    video_format_t fmt;
    if (SetUp(vd, &vd->source, &fmt) != VLC_SUCCESS) {
        CleanUp(sys);
        return VLC_EGENERIC;
    }
    video_format_Clean(&vd->fmt);
    vd->fmt = fmt;
    return VLC_SUCCESS;
}

static int Control(vout_display_t *vd, int query, va_list args)
{
    switch (query) {
    case VOUT_DISPLAY_CHANGE_SOURCE_ASPECT:
    case VOUT_DISPLAY_CHANGE_SOURCE_CROP:
        return ChangeSource(vd);
    case VOUT_DISPLAY_RESET_PICTURES:
        return ResetPictures(vd);
    case VOUT_DISPLAY_CHANGE_DISPLAY_SIZE:
    case VOUT_DISPLAY_CHANGE_DISPLAY_FILLED:
    case VOUT_DISPLAY_CHANGE_ZOOM:
        return VLC_SUCCESS;
    case VOUT_DISPLAY_CHANGE_VIEWPOINT: {
        const vout_display_cfg_t *cfg = va_arg(args, const vout_display_cfg_t *);
        msg_Dbg(vd, "viewpoint yaw %.1f pitch %.1f roll %.1f fov %.1f", (double)cfg->viewpoint.yaw,
                (double)cfg->viewpoint.pitch, (double)cfg->viewpoint.roll, (double)cfg->viewpoint.fov);
        return VLC_SUCCESS;
    }
    default:
        return VLC_EGENERIC;
    }
}

static int Open(vlc_object_t *object)
{
    vout_display_t *vd = (vout_display_t *)object;
    vout_display_sys_t *sys = calloc(1, sizeof(*sys));
    if (unlikely(sys == NULL))
        return VLC_ENOMEM;
    vd->sys = sys;

    sys->setup_ex = var_InheritAddress(vd, "vmem-setup-ex");
    sys->setup = var_InheritAddress(vd, "vmem-setup");
    sys->lock = var_InheritAddress(vd, "vmem-lock");
    if (sys->lock == NULL) {
        msg_Err(vd, "missing lock callback");
        free(sys);
        return VLC_EGENERIC;
    }
    if (sys->setup_ex == NULL && sys->setup == NULL) {
        msg_Err(vd, "missing format setup callback");
        free(sys);
        return VLC_EGENERIC;
    }
    sys->unlock = var_InheritAddress(vd, "vmem-unlock");
    sys->display = var_InheritAddress(vd, "vmem-display");
    sys->cleanup = var_InheritAddress(vd, "vmem-cleanup");
    sys->data = var_InheritAddress(vd, "vmem-data");

    /* The engine offers hardware surfaces first; refused, it falls back to pictures in memory. */
    if (is_opaque_chroma(vd->source.i_chroma)) {
        free(sys);
        return VLC_EGENERIC;
    }

    video_format_t fmt;
    if (SetUp(vd, &vd->source, &fmt) != VLC_SUCCESS) {
        CleanUp(sys);
        free(sys);
        return VLC_EGENERIC;
    }

    video_format_Clean(&vd->fmt);
    vd->fmt = fmt;
    vd->info.has_pictures_invalid = sys->setup_ex != NULL;
    vd->pool = Pool;
    vd->prepare = Prepare;
    vd->display = Display;
    vd->control = Control;
    return VLC_SUCCESS;
}

static void Close(vlc_object_t *object)
{
    vout_display_t *vd = (vout_display_t *)object;
    vout_display_sys_t *sys = vd->sys;
    CleanUp(sys);
    if (sys->pool != NULL)
        picture_pool_Release(sys->pool);
    free(sys);
}
