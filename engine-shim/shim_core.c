#include "engine-shim/shim_core.h"

#include <math.h>

#include <vlc_common.h>
#include <vlc_variables.h>

/* In libVLC 3 a media player is a core object: the video outputs it creates inherit its variables. */
static vlc_object_t *core_object(libvlc_media_player_t *player)
{
    return (vlc_object_t *)player;
}

static const char text_scale[] = "sub-text-scale";

float shim_video_get_spu_text_scale(libvlc_media_player_t *player)
{
    vlc_object_t *object = core_object(player);
    /* Until it is set, the player has the configured default (100 %). */
    const int64_t percent = var_Type(object, text_scale) == 0 ? var_InheritInteger(object, text_scale)
                                                               : var_GetInteger(object, text_scale);
    return (float)percent / 100.0f;
}

void shim_video_set_spu_text_scale(libvlc_media_player_t *player, float scale)
{
    vlc_object_t *object = core_object(player);
    if (var_Type(object, text_scale) == 0)
        var_Create(object, text_scale, VLC_VAR_INTEGER);
    var_SetInteger(object, text_scale, (int64_t)lroundf(scale * 100.0f));
}
