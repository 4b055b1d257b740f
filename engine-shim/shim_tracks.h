/* Track lists with text identifiers and selection by track, over libVLC 3's elementary-stream
 * numbers. A track's identifier is the decimal text of its stream number. A media's list carries
 * what the engine learned of its streams (no name, nothing selected); a player's list is the
 * streams its current input offers, named and marked as the player's track menus have them. */
#ifndef ZIVO_SHIM_TRACKS_H
#define ZIVO_SHIM_TRACKS_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct shim_media_track_t {
    uint32_t i_codec;
    int i_id;
    libvlc_track_type_t i_type;
    /* NULL, or the record of the track's kind. */
    union {
        libvlc_audio_track_t *audio;
        libvlc_video_track_t *video;
        libvlc_subtitle_track_t *subtitle;
    };
    unsigned int i_bitrate;
    char *psz_language;
    char *psz_description;
    char *psz_id;
    char *psz_name;
    bool selected;
} shim_media_track_t;

typedef struct shim_media_tracklist_t shim_media_tracklist_t;

/* The media's tracks of one type, in the engine's order; NULL only when memory runs out. */
shim_media_tracklist_t *shim_media_get_tracklist(libvlc_media_t *media, libvlc_track_type_t type);

/* The player's tracks of one type (none without a running input), with what `media` (the media
 * the player plays, or one sharing its input; may be NULL) knows of their streams; NULL only when
 * memory runs out. The player's own media is not asked: a reference taken to it here would race
 * with the player's threads, which count them without atomics. */
shim_media_tracklist_t *shim_media_player_get_tracklist(libvlc_media_player_t *player, libvlc_media_t *media,
                                                        libvlc_track_type_t type);

size_t shim_media_tracklist_count(const shim_media_tracklist_t *list);
/* The track at `index`, owned by the list; NULL past the end. */
shim_media_track_t *shim_media_tracklist_at(shim_media_tracklist_t *list, size_t index);
void shim_media_tracklist_delete(shim_media_tracklist_t *list);

/* The player's track with the identifier `id`, for the caller to release; NULL when the player
 * has none (an identifier must be a decimal stream number, written as this layer writes it). */
shim_media_track_t *shim_media_player_get_track_from_id(libvlc_media_player_t *player, libvlc_media_t *media,
                                                        const char *id);
void shim_media_track_release(shim_media_track_t *track);

/* Selects `track` among the player's tracks of its type; a track the player lacks changes nothing. */
void shim_media_player_select_track(libvlc_media_player_t *player, const shim_media_track_t *track);
/* Leaves the player with no track of `type` selected. */
void shim_media_player_unselect_track_type(libvlc_media_player_t *player, libvlc_track_type_t type);

#ifdef __cplusplus
}
#endif

#endif
