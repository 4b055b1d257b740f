/*
 * Reads and steers a libVLC 3 player mostly through core variables: text scale, programs,
 * deinterlacing, recording, filter state and reports from the input. Settings that must outlast an
 * input are written on the player, from which its descendants inherit, while programs and
 * recording live on the running input. Calls that need the input look it up among the player's
 * children, hold it for the length of the call and release it. A watch instead keeps its hold from
 * creation to deletion, since its callbacks are registered on that one input. Program lists are
 * copies that the caller owns, so they do not follow later changes.
 */
#include "engine-shim/shim_core.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vlc_common.h>
#include <vlc_input.h>
#include <vlc_variables.h>
#include <vlc_vout.h>

/* In libVLC 3 a media player is a core object: the input it runs and the video outputs it creates
 * are its descendants and inherit its variables. */
static vlc_object_t *core_object(libvlc_media_player_t *player)
{
    return (vlc_object_t *)player;
}

/* The player's running input, held for the caller; NULL without one. The newest child comes first. */
static input_thread_t *hold_input(libvlc_media_player_t *player)
{
    vlc_list_t *children = vlc_list_children(core_object(player));
    if (children == NULL)
        return NULL;
    input_thread_t *input = NULL;
    for (int i = 0; i < children->i_count && input == NULL; i++) {
        vlc_object_t *child = children->p_values[i].p_address;
        /* The input gets a hold of its own here, because releasing the list below drops the
           references that the list has on the children. */
        if (child->obj.object_type != NULL && strcmp(child->obj.object_type, "input") == 0)
            input = (input_thread_t *)vlc_object_hold(child);
    }
    vlc_list_release(children);
    return input;
}

bool shim_media_player_has_input(libvlc_media_player_t *player)
{
    /* The answer holds only for the moment of the call: the input is released at once and may end
       right after. */
    input_thread_t *input = hold_input(player);
    if (input == NULL)
        return false;
    vlc_object_release(input);
    return true;
}

static const char text_scale[] = "sub-text-scale";

float shim_video_get_spu_text_scale(libvlc_media_player_t *player)
{
    /* The engine counts in percent and the caller in factors, so a stored 125 is returned as 1.25.
       A variable type of 0 means that the player has no such variable yet. */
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
    /* Rounds to the nearest whole percent instead of cutting off: 1.256 is stored as 126 and reads
       back as 1.26. */
    var_SetInteger(object, text_scale, (int64_t)lroundf(scale * 100.0f));
}

/* Programs */

struct shim_player_programlist_t {
    size_t count;
    /* An array of `count` entries, or NULL for an empty list. The list owns the array and the
       names in it. */
    shim_player_program_t *programs;
};

/* The engine names a program "name [provider]". */
static char *program_name(const char *text)
{
    if (text == NULL || *text == '\0')
        return NULL;
    /* Cuts the provider off: "News [Acme]" has its last bracket at index 5 with a space before it,
       so the length becomes 4 and "News" is copied. Only the last bracket counts, so "News [HD]
       [Acme]" gives "News [HD]". A text that starts with its only bracket, such as "[Acme]", stays
       whole. */
    size_t length = strlen(text);
    const char *open = strrchr(text, '[');
    /* `open > text` must be tested before `open[-1]`, which would otherwise read in front of the
       string. */
    if (text[length - 1] == ']' && open != NULL && open > text && open[-1] == ' ')
        length = (size_t)(open - 1 - text);
    /* Nothing left before the provider, as in " [Acme]", gives NULL like an empty text does. */
    return length > 0 ? strndup(text, length) : NULL;
}

static void fill_program(shim_player_program_t *program, input_thread_t *input, int64_t id, const char *text,
                         int64_t selected)
{
    program->i_group_id = (int)id;
    program->psz_name = program_name(text);
    program->b_selected = id == selected;
    /* The input has one scrambled flag and no program id with it, so it is credited to the
       selected program; the others report false. */
    program->b_scrambled = program->b_selected && var_GetBool(input, "program-scrambled");
}

static shim_player_programlist_t *program_list(input_thread_t *input)
{
    vlc_value_t ids, texts;
    if (var_Change(input, "program", VLC_VAR_GETCHOICES, &ids, &texts) != VLC_SUCCESS)
        return NULL;
    /* Zeroed memory is already a valid empty list, so an input without programs yields a list of
       count 0, while NULL means that the choices could not be read or memory ran out. */
    shim_player_programlist_t *list = calloc(1, sizeof(*list));
    const int count = ids.p_list->i_count;
    /* A count of 0 skips the allocation, since calloc may return NULL for it and that would look
       like a failure. */
    if (list != NULL && count > 0) {
        list->programs = calloc((size_t)count, sizeof(*list->programs));
        if (list->programs == NULL) {
            free(list);
            list = NULL;
        }
    }
    if (list != NULL) {
        /* Read once before the loop, so that all entries are compared with the same selection. */
        const int64_t selected = var_GetInteger(input, "program");
        for (int i = 0; i < count; i++)
            fill_program(&list->programs[i], input, ids.p_list->p_values[i].i_int, texts.p_list->p_values[i].psz_string,
                         selected);
        list->count = (size_t)count;
    }
    /* Reached after a failed allocation too. The entries keep their own copies of the names, so
       the engine's texts can go. */
    var_FreeList(&ids, &texts);
    return list;
}

shim_player_programlist_t *shim_media_player_get_programlist(libvlc_media_player_t *player)
{
    input_thread_t *input = hold_input(player);
    if (input == NULL)
        return NULL;
    shim_player_programlist_t *list = program_list(input);
    vlc_object_release(input);
    return list;
}

size_t shim_player_programlist_count(const shim_player_programlist_t *list)
{
    return list->count;
}

shim_player_program_t *shim_player_programlist_at(shim_player_programlist_t *list, size_t index)
{
    /* The entry still belongs to the list: it is valid until the list is deleted and must not be
       passed to shim_player_program_delete. */
    return index < list->count ? &list->programs[index] : NULL;
}

void shim_player_programlist_delete(shim_player_programlist_t *list)
{
    if (list == NULL)
        return;
    for (size_t i = 0; i < list->count; i++)
        free(list->programs[i].psz_name);
    free(list->programs);
    free(list);
}

shim_player_program_t *shim_media_player_get_selected_program(libvlc_media_player_t *player)
{
    shim_player_programlist_t *list = shim_media_player_get_programlist(player);
    if (list == NULL)
        return NULL;
    shim_player_program_t *selected = NULL;
    for (size_t i = 0; i < list->count && selected == NULL; i++) {
        /* Copies the entry into a block of its own that outlives the list; the caller frees it
           with shim_player_program_delete. */
        if (list->programs[i].b_selected && (selected = malloc(sizeof(*selected))) != NULL) {
            *selected = list->programs[i];
            /* The name has moved to the copy. Left in place, it would be freed with the list below
               and again with the copy. */
            list->programs[i].psz_name = NULL;
        }
    }
    shim_player_programlist_delete(list);
    return selected;
}

void shim_player_program_delete(shim_player_program_t *program)
{
    if (program == NULL)
        return;
    free(program->psz_name);
    free(program);
}

void shim_media_player_select_program_id(libvlc_media_player_t *player, int group_id)
{
    input_thread_t *input = hold_input(player);
    if (input == NULL)
        return;
    vlc_value_t ids;
    /* An id is set only when the input offers it at this moment; an unknown one is ignored without
       a report to the caller. */
    if (var_Change(input, "program", VLC_VAR_GETCHOICES, &ids, NULL) == VLC_SUCCESS) {
        bool offered = false;
        for (int i = 0; i < ids.p_list->i_count; i++)
            offered = offered || ids.p_list->p_values[i].i_int == group_id;
        var_FreeList(&ids, NULL);
        if (offered)
            var_SetInteger(input, "program", group_id);
    }
    vlc_object_release(input);
}

/* Deinterlacing */

static bool is_deinterlace_mode(const char *mode)
{
    static const char *const modes[] = {"auto",   "blend", "bob",     "discard",  "linear", "mean",
                                        "x",      "yadif", "yadif2x", "phosphor", "ivtc"};
    for (size_t i = 0; i < sizeof(modes) / sizeof(modes[0]); i++)
        if (strcmp(mode, modes[i]) == 0)
            return true;
    return false;
}

static void set_deinterlace_variables(vlc_object_t *object, int state, const char *mode)
{
    /* Without a mode the earlier one stays. The mode is written before the state, so whoever
       reacts to the new state already finds the new mode. */
    if (mode != NULL)
        var_SetString(object, "deinterlace-mode", mode);
    var_SetInteger(object, "deinterlace", state);
}

int shim_video_set_deinterlace(libvlc_media_player_t *player, int state, const char *mode)
{
    /* Bad arguments are refused before anything has changed. The mode must match a listed name
       exactly, including case. */
    if (state < -1 || state > 1 || (mode != NULL && !is_deinterlace_mode(mode)))
        return -1;
    /* The engine's own call knows only "on with this mode" and "off". */
    if (state == 0 || (state == 1 && mode != NULL)) {
        /* For state 0 a given mode is dropped, as NULL is what turns deinterlacing off here. */
        libvlc_video_set_deinterlace(player, state == 0 ? NULL : mode);
        return 0;
    }
    /* State -1, or 1 without a mode, ends up here. The value on the player serves outputs created
       later; those already running have their own variables and are set one by one below. Without
       an input the first part is enough, so that counts as success. */
    set_deinterlace_variables(core_object(player), state, mode);
    input_thread_t *input = hold_input(player);
    if (input == NULL)
        return 0;
    vout_thread_t **vouts = NULL;
    size_t count = 0;
    if (input_Control(input, INPUT_GET_VOUTS, &vouts, &count) == VLC_SUCCESS) {
        for (size_t i = 0; i < count; i++) {
            set_deinterlace_variables(VLC_OBJECT(vouts[i]), state, mode);
            /* Each output comes with a reference for the caller, and the array is the caller's as
               well. */
            vlc_object_release(vouts[i]);
        }
        free(vouts);
    }
    vlc_object_release(input);
    return 0;
}

/* Recording */

static const char record_path[] = "input-record-path";

int shim_media_player_record(libvlc_media_player_t *player, bool enable, const char *directory)
{
    input_thread_t *input = hold_input(player);
    if (input == NULL)
        return -1;
    if (enable) {
        /* The input reads the folder from its player when the recording starts. */
        vlc_object_t *object = core_object(player);
        if (var_Type(object, record_path) == 0)
            var_Create(object, record_path, VLC_VAR_STRING);
        /* Must come before "record" is set, which starts the recording. NULL is written as an
           empty string, so that the folder of an earlier recording does not linger. */
        var_SetString(object, record_path, directory != NULL ? directory : "");
    }
    var_SetBool(input, "record", enable);
    vlc_object_release(input);
    return 0;
}

/* The input's reports */

struct shim_input_watch_t {
    /* Held for the whole life of the watch, so the callbacks can be removed from the same input
       even when the player has moved on to another. */
    input_thread_t *input;
    shim_input_event_cb callback;
    void *opaque;
    /* The variables the input had when the watch began, the only ones it listens to. */
    bool has_program;
    bool has_scrambled;
    bool has_record;
    bool has_title;
};

static int on_program_list(vlc_object_t *object, const char *name, int action, vlc_value_t *value, void *data)
{
    (void)object;
    (void)name;
    shim_input_watch_t *watch = data;
    /* The value carries the id of the program added or removed; other list actions are passed
       over. */
    if (action == VLC_VAR_ADDCHOICE)
        watch->callback(watch->opaque, shim_input_program_added, value->i_int, 0);
    else if (action == VLC_VAR_DELCHOICE)
        watch->callback(watch->opaque, shim_input_program_deleted, value->i_int, 0);
    return VLC_SUCCESS;
}

static int on_program(vlc_object_t *object, const char *name, vlc_value_t old, vlc_value_t now, void *data)
{
    (void)object;
    (void)name;
    shim_input_watch_t *watch = data;
    /* The two numbers are the program id before and the one after the change. */
    watch->callback(watch->opaque, shim_input_program_selected, old.i_int, now.i_int);
    return VLC_SUCCESS;
}

static int on_scrambled(vlc_object_t *object, const char *name, vlc_value_t old, vlc_value_t now, void *data)
{
    (void)name;
    (void)old;
    (void)now;
    shim_input_watch_t *watch = data;
    /* The flag's change names no program, so the id is read from the input's current selection. */
    watch->callback(watch->opaque, shim_input_program_updated, var_GetInteger(object, "program"), 0);
    return VLC_SUCCESS;
}

static int on_record(vlc_object_t *object, const char *name, vlc_value_t old, vlc_value_t now, void *data)
{
    (void)object;
    (void)name;
    (void)old;
    shim_input_watch_t *watch = data;
    /* Also reports what shim_media_player_record sets on this input, as both use the same
       variable. */
    watch->callback(watch->opaque, shim_input_record_changed, now.b_bool ? 1 : 0, 0);
    return VLC_SUCCESS;
}

static int on_title_list(vlc_object_t *object, const char *name, int action, vlc_value_t *value, void *data)
{
    (void)object;
    (void)name;
    (void)value;
    shim_input_watch_t *watch = data;
    /* Tells only that the titles changed, not which, so the receiver has to read them again. */
    if (action == VLC_VAR_ADDCHOICE || action == VLC_VAR_DELCHOICE)
        watch->callback(watch->opaque, shim_input_title_list_changed, 0, 0);
    return VLC_SUCCESS;
}

shim_input_watch_t *shim_input_watch_new(libvlc_media_player_t *player, shim_input_event_cb callback, void *opaque)
{
    shim_input_watch_t *watch = malloc(sizeof(*watch));
    if (watch == NULL)
        return NULL;
    watch->input = hold_input(player);
    if (watch->input == NULL) {
        free(watch);
        return NULL;
    }
    /* Both must be set before the first registration: from then on a callback can run on another
       thread and use them. */
    watch->callback = callback;
    watch->opaque = opaque;
    watch->has_program = var_Type(watch->input, "program") != 0;
    watch->has_scrambled = var_Type(watch->input, "program-scrambled") != 0;
    watch->has_record = var_Type(watch->input, "record") != 0;
    watch->has_title = var_Type(watch->input, "title") != 0;
    /* Registration reports nothing by itself, so programs already present have to be read
       separately. */
    if (watch->has_program) {
        var_AddListCallback(watch->input, "program", on_program_list, watch);
        var_AddCallback(watch->input, "program", on_program, watch);
    }
    if (watch->has_scrambled)
        var_AddCallback(watch->input, "program-scrambled", on_scrambled, watch);
    if (watch->has_record)
        var_AddCallback(watch->input, "record", on_record, watch);
    if (watch->has_title)
        var_AddListCallback(watch->input, "title", on_title_list, watch);
    return watch;
}

void shim_input_watch_delete(shim_input_watch_t *watch)
{
    /* Must not be called from within the watch's own callback: the removal would wait for the very
       call it is made from. */
    if (watch == NULL)
        return;
    /* Each removal waits for a callback still running. */
    if (watch->has_title)
        var_DelListCallback(watch->input, "title", on_title_list, watch);
    if (watch->has_record)
        var_DelCallback(watch->input, "record", on_record, watch);
    if (watch->has_scrambled)
        var_DelCallback(watch->input, "program-scrambled", on_scrambled, watch);
    if (watch->has_program) {
        var_DelCallback(watch->input, "program", on_program, watch);
        var_DelListCallback(watch->input, "program", on_program_list, watch);
    }
    /* Comes after the removals, which still need the input; the watch is freed last because a
       running callback reads it. */
    vlc_object_release(watch->input);
    free(watch);
}

/* Video filters */

bool shim_video_get_filter_enabled(libvlc_media_player_t *player, shim_video_filter filter)
{
    /* Enabling a filter names its module in one of the player's module lists. */
    static const struct {
        const char *list;
        const char *module;
    } filters[] = {
        [shim_video_filter_adjust] = {"video-filter", "adjust"},
        [shim_video_filter_marquee] = {"sub-source", "marq"},
        [shim_video_filter_logo] = {"sub-source", "logo"},
    };
    /* A private copy, or NULL when the list is empty or unset, which skips the loop. */
    char *modules = var_GetNonEmptyString(core_object(player), filters[filter].list);
    bool enabled = false;
    /* strsep cuts the copy at each colon and moves `rest`, so `modules` keeps the start for free.
       Whole names are compared: "marq:logo" enables both filters, while "logo2" would not count as
       "logo". */
    for (char *rest = modules, *name; modules != NULL && (name = strsep(&rest, ":")) != NULL;)
        enabled = enabled || strcmp(name, filters[filter].module) == 0;
    free(modules);
    return enabled;
}
