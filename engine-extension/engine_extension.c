/* The extension calls, over libVLC 3: a media player is a core object there, and the memory video
 * output reads its callbacks from the player's variables, so the extended setup is one variable
 * more and an output of our own that reads it ("vmemx", vmemx.c). The output is built into the
 * program: the engine takes the modules that the program lists in `vlc_static_modules` besides
 * its plug-in folders, so it needs no plug-in path and no plug-in cache. */
#include "engine-extension/engine_extension.h"

#include <vlc_common.h>
#include <vlc_modules.h>
#include <vlc_plugin.h>
#include <vlc_variables.h>

typedef int (*vlc_plugin_cb)(vlc_set_cb, void *);

int vlc_entry__vmemx(vlc_set_cb, void *);

/* Read by the engine's module bank when the first instance starts; the program exports it. */
vlc_plugin_cb vlc_static_modules[] = {vlc_entry__vmemx, NULL};

static vlc_object_t *core_object(libvlc_media_player_t *player)
{
    return (vlc_object_t *)player;
}

int libvlc_extensions_available(void)
{
    return module_exists("vmemx") ? 1 : 0;
}

void libvlc_video_set_format_callbacks_ex(libvlc_media_player_t *player, libvlc_video_format_ex_cb setup,
                                          libvlc_video_cleanup_cb cleanup)
{
    vlc_object_t *object = core_object(player);
    if (var_Type(object, "vmem-setup-ex") == 0)
        var_Create(object, "vmem-setup-ex", VLC_VAR_ADDRESS);
    var_SetAddress(object, "vmem-setup", NULL);
    var_SetAddress(object, "vmem-setup-ex", (void *)setup);
    var_SetAddress(object, "vmem-cleanup", (void *)cleanup);
    /* Setting the memory callbacks picks the engine's own memory output; this one takes over. */
    var_SetString(object, "vout", "vmemx");
}

bool libvlc_media_player_get_media_and_length(libvlc_media_player_t *player, libvlc_media_and_length_t *out)
{
    if (out == NULL)
        return false;
    out->media = NULL;
    out->length = -1;
    /* libVLC 3 has no public player lock: the length counts when the media read after it is the
     * one read before it. A media that keeps changing is given up after a few turns. */
    libvlc_media_t *media = libvlc_media_player_get_media(player);
    for (int turn = 0; media != NULL && turn < 8; turn++) {
        const libvlc_time_t length = libvlc_media_player_get_length(player);
        libvlc_media_t *again = libvlc_media_player_get_media(player);
        if (again == media) {
            libvlc_media_release(again);
            out->media = media;
            out->length = length < 0 ? 0 : length;
            return true;
        }
        libvlc_media_release(media);
        media = again;
    }
    if (media != NULL)
        libvlc_media_release(media);
    return false;
}
