/*
 * Builds track lists by copying what libVLC reports, so a list or track stays usable after the
 * engine's own arrays are released. A media's list comes straight from its stream records, while a
 * player's list walks the menu of one type and looks up each entry's stream by number for the
 * details. Finding a track by identifier goes through the player's lists, one type after another,
 * and selection turns a track back into its type and number. When memory runs out, the half-built
 * track or list is released and the caller gets NULL.
 */
#include "engine-shim/shim_tracks.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The list owns its tracks: the first `count` slots hold non-NULL pointers, and deleting the list
   releases them. */
struct shim_media_tracklist_t {
    size_t count;
    size_t capacity;
    shim_media_track_t **tracks;
};

/* A copy of `text` in `*out`; false only when memory runs out. */
static bool copy_text(char **out, const char *text)
{
    *out = text ? strdup(text) : NULL;
    return *out != NULL || text == NULL;
}

/* The zeroed allocation matters: pointers not yet filled in are NULL, so shim_media_track_release
   can take the track at any later stage of its construction. */
static shim_media_track_t *track_new(libvlc_track_type_t type, int id)
{
    shim_media_track_t *track = calloc(1, sizeof *track);
    if (!track)
        return NULL;
    track->i_type = type;
    track->i_id = id;
    /* The literal is the longest text a 32-bit int can give, 11 characters, and sizeof adds the
       terminator, so snprintf never truncates. */
    track->psz_id = malloc(sizeof "-2147483648");
    if (!track->psz_id) {
        free(track);
        return NULL;
    }
    snprintf(track->psz_id, sizeof "-2147483648", "%d", id);
    return track;
}

/* The copy is shallow: a pointer inside the record still refers to the source's memory until the
   caller replaces it. */
static void *duplicate(const void *record, size_t size)
{
    void *copy = malloc(size);
    if (copy)
        memcpy(copy, record, size);
    return copy;
}

/* A source without a record for its kind counts as success and leaves the union NULL; false means
   that an allocation failed. */
static bool copy_kind_record(shim_media_track_t *track, const libvlc_media_track_t *source)
{
    switch (source->i_type) {
    case libvlc_track_audio:
        track->audio = source->audio ? duplicate(source->audio, sizeof *source->audio) : NULL;
        return track->audio || !source->audio;
    case libvlc_track_video:
        track->video = source->video ? duplicate(source->video, sizeof *source->video) : NULL;
        return track->video || !source->video;
    case libvlc_track_text:
        if (!source->subtitle)
            return true;
        track->subtitle = duplicate(source->subtitle, sizeof *source->subtitle);
        /* Replaces the encoding pointer that the shallow copy took from the source. copy_text
           writes NULL even when it fails, so releasing the track never frees the source's string. */
        return track->subtitle && copy_text(&track->subtitle->psz_encoding, source->subtitle->psz_encoding);
    default:
        return true;
    }
}

/* Leaves psz_name NULL and `selected` false, since a stream record has neither; player_track fills
   them in from the menu. */
static shim_media_track_t *track_copy(const libvlc_media_track_t *source)
{
    shim_media_track_t *track = track_new(source->i_type, source->i_id);
    if (!track)
        return NULL;
    track->i_codec = source->i_codec;
    track->i_bitrate = source->i_bitrate;
    if (!copy_kind_record(track, source) || !copy_text(&track->psz_language, source->psz_language)
        || !copy_text(&track->psz_description, source->psz_description)) {
        shim_media_track_release(track);
        return NULL;
    }
    return track;
}

void shim_media_track_release(shim_media_track_t *track)
{
    if (!track)
        return;
    /* The type tells which union member is live, so i_type must not change once the record is set.
       Only the subtitle record owns a further string. */
    switch (track->i_type) {
    case libvlc_track_audio:
        free(track->audio);
        break;
    case libvlc_track_video:
        free(track->video);
        break;
    case libvlc_track_text:
        if (track->subtitle)
            free(track->subtitle->psz_encoding);
        free(track->subtitle);
        break;
    default:
        break;
    }
    free(track->psz_language);
    free(track->psz_description);
    free(track->psz_id);
    free(track->psz_name);
    free(track);
}

/* Takes `track` into the list; on failure (no track, no memory) releases it and answers false. */
static bool list_append(shim_media_tracklist_t *list, shim_media_track_t *track)
{
    /* A failed track_copy or player_track arrives here as NULL, which lets callers nest the calls
       and test a single result. */
    if (!track)
        return false;
    if (list->count == list->capacity) {
        /* Room grows 4, 8, 16 and so on. The result of realloc goes to a local first, so on
           failure the list still holds its old array and can be deleted normally. */
        const size_t capacity = list->capacity ? 2 * list->capacity : 4;
        shim_media_track_t **tracks = realloc(list->tracks, capacity * sizeof *tracks);
        if (!tracks) {
            shim_media_track_release(track);
            return false;
        }
        list->tracks = tracks;
        list->capacity = capacity;
    }
    list->tracks[list->count++] = track;
    return true;
}

shim_media_tracklist_t *shim_media_get_tracklist(libvlc_media_t *media, libvlc_track_type_t type)
{
    shim_media_tracklist_t *list = calloc(1, sizeof *list);
    if (!list)
        return NULL;
    libvlc_media_track_t **tracks = NULL;
    const unsigned count = libvlc_media_tracks_get(media, &tracks);
    bool complete = true;
    for (unsigned i = 0; i < count && complete; ++i) {
        if (tracks[i] && tracks[i]->i_type == type)
            complete = list_append(list, track_copy(tracks[i]));
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    /* A partial list is never handed out: NULL stands for a lack of memory, and a media without
       tracks of this type gives an empty list. */
    if (!complete) {
        shim_media_tracklist_delete(list);
        return NULL;
    }
    return list;
}

/* The player's menu entries of `type` and, in `*current`, the stream number it has selected. */
static libvlc_track_description_t *player_menu(libvlc_media_player_t *player, libvlc_track_type_t type,
                                               int *current)
{
    switch (type) {
    case libvlc_track_audio:
        *current = libvlc_audio_get_track(player);
        return libvlc_audio_get_track_description(player);
    case libvlc_track_video:
        *current = libvlc_video_get_track(player);
        return libvlc_video_get_track_description(player);
    case libvlc_track_text:
        *current = libvlc_video_get_spu(player);
        return libvlc_video_get_spu_description(player);
    default:
        *current = -1;
        return NULL;
    }
}

/* Matches type and number together. The result points into `tracks` and is valid only until that
   array is released. */
static const libvlc_media_track_t *find_stream(libvlc_media_track_t **tracks, unsigned count,
                                               libvlc_track_type_t type, int id)
{
    for (unsigned i = 0; i < count; ++i) {
        if (tracks[i] && tracks[i]->i_type == type && tracks[i]->i_id == id)
            return tracks[i];
    }
    return NULL;
}

/* The player's track for one menu entry: the stream's record where the media knows the stream. */
static shim_media_track_t *player_track(const libvlc_track_description_t *entry, libvlc_track_type_t type,
                                        int current, libvlc_media_track_t **streams, unsigned count)
{
    const libvlc_media_track_t *stream = find_stream(streams, count, type, entry->i_id);
    /* An entry whose stream the media doesn't know still becomes a track, with just its type,
       number and identifier, plus the name and selection set below. */
    shim_media_track_t *track = stream ? track_copy(stream) : track_new(type, entry->i_id);
    if (!track)
        return NULL;
    track->selected = entry->i_id == current;
    if (!copy_text(&track->psz_name, entry->psz_name)) {
        shim_media_track_release(track);
        return NULL;
    }
    return track;
}

shim_media_tracklist_t *shim_media_player_get_tracklist(libvlc_media_player_t *player, libvlc_media_t *media,
                                                        libvlc_track_type_t type)
{
    shim_media_tracklist_t *list = calloc(1, sizeof *list);
    if (!list)
        return NULL;
    int current = -1;
    libvlc_track_description_t *menu = player_menu(player, type, &current);
    libvlc_media_track_t **streams = NULL;
    /* With no menu there is nothing to describe, so the media is asked only when both exist;
       otherwise the count is 0 and each lookup misses. */
    const unsigned count = menu && media ? libvlc_media_tracks_get(media, &streams) : 0;

    bool complete = true;
    /* The entry numbered -1 is the menu's "Disable" choice, not a track. */
    for (const libvlc_track_description_t *entry = menu; entry && complete; entry = entry->p_next) {
        if (entry->i_id >= 0)
            complete = list_append(list, player_track(entry, type, current, streams, count));
    }

    /* The tracks hold copies by now, so both the stream array and the menu can go, whether or not
       the list was completed. */
    if (streams)
        libvlc_media_tracks_release(streams, count);
    libvlc_track_description_list_release(menu);
    if (!complete) {
        shim_media_tracklist_delete(list);
        return NULL;
    }
    return list;
}

size_t shim_media_tracklist_count(const shim_media_tracklist_t *list)
{
    return list->count;
}

shim_media_track_t *shim_media_tracklist_at(shim_media_tracklist_t *list, size_t index)
{
    return index < list->count ? list->tracks[index] : NULL;
}

void shim_media_tracklist_delete(shim_media_tracklist_t *list)
{
    if (!list)
        return;
    for (size_t i = 0; i < list->count; ++i)
        shim_media_track_release(list->tracks[i]);
    free(list->tracks);
    free(list);
}

/* The stream number an identifier names: only the text this layer writes for a number counts. */
static bool parse_id(const char *text, int *id)
{
    if (!text || !*text)
        return false;
    /* strtol alone would also accept "+7", " 7" or "007". Writing the value back and comparing
       rejects them, as each comes back as "7". The range check before it also ensures that the
       number fits the buffer. */
    char *end = NULL;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return false;
    char canonical[sizeof "-2147483648"];
    snprintf(canonical, sizeof canonical, "%ld", value);
    if (strcmp(canonical, text) != 0)
        return false;
    *id = (int)value;
    return true;
}

shim_media_track_t *shim_media_player_get_track_from_id(libvlc_media_player_t *player, libvlc_media_t *media,
                                                        const char *id)
{
    int wanted = 0;
    if (!parse_id(id, &wanted))
        return NULL;
    /* Searched in this order, and the first track with the number wins. Negative numbers find
       nothing, because the player's lists leave such entries out. */
    static const libvlc_track_type_t types[] = {libvlc_track_audio, libvlc_track_video, libvlc_track_text};
    for (size_t t = 0; t < sizeof types / sizeof types[0]; ++t) {
        shim_media_tracklist_t *list = shim_media_player_get_tracklist(player, media, types[t]);
        if (!list)
            return NULL;
        for (size_t i = 0; i < list->count; ++i) {
            if (list->tracks[i]->i_id == wanted) {
                shim_media_track_t *found = list->tracks[i];
                /* Takes the found track out of the list so that deleting the list doesn't release
                   it. With three tracks and a match at index 0, the count drops to 2 and the last
                   track moves to slot 0. If the match is itself the last, the assignment changes
                   nothing and the lower count is enough. */
                list->tracks[i] = list->tracks[--list->count];
                shim_media_tracklist_delete(list);
                return found;
            }
        }
        shim_media_tracklist_delete(list);
    }
    return NULL;
}

/* Stream number -1 is the engine's "no track". */
static void select_stream(libvlc_media_player_t *player, libvlc_track_type_t type, int id)
{
    switch (type) {
    case libvlc_track_audio:
        libvlc_audio_set_track(player, id);
        break;
    case libvlc_track_video:
        libvlc_video_set_track(player, id);
        break;
    case libvlc_track_text:
        libvlc_video_set_spu(player, id);
        break;
    default:
        break;
    }
}

void shim_media_player_select_track(libvlc_media_player_t *player, const shim_media_track_t *track)
{
    /* Only the type and number are used, so a track from an already deleted list's successor or
       from a media's list serves equally well. */
    select_stream(player, track->i_type, track->i_id);
}

void shim_media_player_unselect_track_type(libvlc_media_player_t *player, libvlc_track_type_t type)
{
    select_stream(player, type, -1);
}
