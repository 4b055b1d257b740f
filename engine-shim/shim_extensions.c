#include "engine-shim/shim_extensions.h"

#include "engine-shim/shim_media.h"

#include <stddef.h>

/* Weak references: with a stock engine these resolve to NULL and the probe answers no. A static
 * archive that provides them must be linked whole (a weak reference pulls no archive member). */
#pragma weak libvlc_extensions_available
#pragma weak libvlc_video_set_format_callbacks_ex
#pragma weak libvlc_media_player_get_media_and_length

bool shim_has_extensions(void)
{
    return libvlc_extensions_available != NULL && libvlc_extensions_available() != 0;
}

bool shim_set_video_format_callbacks_ex(libvlc_media_player_t *player,
                                        libvlc_video_format_ex_cb setup,
                                        libvlc_video_cleanup_cb cleanup)
{
    if (!shim_has_extensions())
        return false;
    libvlc_video_set_format_callbacks_ex(player, setup, cleanup);
    return true;
}

void shim_video_set_format_callbacks(libvlc_media_player_t *player, libvlc_video_format_cb setup,
                                     libvlc_video_cleanup_cb cleanup)
{
    shim_set_video_format_callbacks_ex(player, NULL, cleanup);
    libvlc_video_set_format_callbacks(player, setup, cleanup);
}

typedef struct media_and_length_query {
    libvlc_media_player_t *player;
    libvlc_media_and_length_t *out;
    bool found;
} media_and_length_query;

static void query_media_and_length(void *context)
{
    media_and_length_query *query = context;
    query->found = libvlc_media_player_get_media_and_length(query->player, query->out);
}

bool shim_player_get_media_and_length(libvlc_media_player_t *player,
                                      libvlc_media_and_length_t *out)
{
    if (!out)
        return false;
    out->media = NULL;
    out->length = -1;
    if (!shim_has_extensions())
        return false;
    /* The query takes and gives back references to the player's media. */
    media_and_length_query query = {player, out, false};
    shim_media_with_references_locked(query_media_and_length, &query);
    return query.found;
}
