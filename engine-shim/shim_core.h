/* What libVLC 3 keeps only in its core: player settings, programs, recording and the input's own
 * reports, reached through the player's and its input's object variables. The only place that
 * relies on the player being a core object. */
#ifndef SHIM_CORE_H
#define SHIM_CORE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The scale of subtitle text, 1.0 = 100 %, kept in whole percents. Every subtitle shown after the
 * change takes it up; the one on screen keeps its size. */
float shim_video_get_spu_text_scale(libvlc_media_player_t *player);
void shim_video_set_spu_text_scale(libvlc_media_player_t *player, float scale);

/* Whether the player runs an input, from the moment it is asked to play until it is stopped. */
bool shim_media_player_has_input(libvlc_media_player_t *player);

/* One program of the running input. The name is the engine's, without the provider it appends in
 * brackets; NULL when it has none. Only the selected program's scrambling is known. */
typedef struct shim_player_program_t {
    int i_group_id;
    char *psz_name;
    bool b_selected;
    bool b_scrambled;
} shim_player_program_t;

typedef struct shim_player_programlist_t shim_player_programlist_t;

/* The programs of the player's running input, in the engine's order; NULL without an input or
 * when memory runs out. */
shim_player_programlist_t *shim_media_player_get_programlist(libvlc_media_player_t *player);
size_t shim_player_programlist_count(const shim_player_programlist_t *list);
/* Owned by the list; NULL past the end. */
shim_player_program_t *shim_player_programlist_at(shim_player_programlist_t *list, size_t index);
void shim_player_programlist_delete(shim_player_programlist_t *list);

/* The selected program, for the caller to delete; NULL without one. */
shim_player_program_t *shim_media_player_get_selected_program(libvlc_media_player_t *player);
void shim_player_program_delete(shim_player_program_t *program);

/* Selects the program; one the input does not offer is ignored (the engine would take it). */
void shim_media_player_select_program_id(libvlc_media_player_t *player, int group_id);

/* Deinterlacing: state -1 automatic, 0 off, 1 on, with a mode name or NULL for the engine's default
 * mode. 0 on success; -1 for another state or a mode the engine does not have. Applies to the
 * running pictures and to later ones. */
int shim_video_set_deinterlace(libvlc_media_player_t *player, int state, const char *mode);

/* Starts or stops recording the running input, into `directory` or, when NULL, where the engine
 * chooses. Recording begins at the next key frame. 0 on success, -1 without an input. */
int shim_media_player_record(libvlc_media_player_t *player, bool enable, const char *directory);

/* What the running input reports that the player's own events leave out. */
typedef enum shim_input_event_type_t {
    shim_input_program_added,    /* first: the group id */
    shim_input_program_deleted,  /* first: the group id */
    shim_input_program_selected, /* first: the group id unselected, second: the one selected */
    shim_input_program_updated,  /* first: the group id */
    shim_input_record_changed,   /* first: 1 when recording, 0 when not */
    shim_input_title_list_changed,
} shim_input_event_type_t;

typedef void (*shim_input_event_cb)(void *opaque, shim_input_event_type_t type, int64_t first, int64_t second);

typedef struct shim_input_watch_t shim_input_watch_t;

/* Calls `callback` on the input's threads for each report of the player's running input, until
 * deleted; NULL without an input. Made from the player's own report that an input opens, it misses
 * none of the input's reports. */
shim_input_watch_t *shim_input_watch_new(libvlc_media_player_t *player, shim_input_event_cb callback, void *opaque);
/* Once it returns, no callback runs or will run. Never from within the callback. */
void shim_input_watch_delete(shim_input_watch_t *watch);

typedef enum shim_video_filter {
    shim_video_filter_adjust,
    shim_video_filter_marquee,
    shim_video_filter_logo,
} shim_video_filter;

/* Whether the picture adjustment, the marquee or the logo is switched on. libVLC 3's own getters
 * answer whether the filter runs in a video output this moment: always 0 for the adjustment, and 0
 * for the others while nothing plays. */
bool shim_video_get_filter_enabled(libvlc_media_player_t *player, shim_video_filter filter);

#ifdef __cplusplus
}
#endif

#endif
