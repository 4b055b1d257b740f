#include "engine-shim/shim_thumbnail.h"

#include "engine-shim/shim_extensions.h"
#include "engine-shim/shim_media.h"
#include "engine-shim/shim_video_geometry.h"

#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct shim_thumbnail_request_t {
    pthread_t thread;
    pthread_mutex_t lock;
    pthread_cond_t changed;
    /* Guarded by `lock`. */
    bool cancelled;
    bool ended;
    /* Pictures shown, up to two, and whether the request has them all. */
    unsigned shown;
    bool has_pictures;
    /* Each written by the engine's video thread until it is shown, then read by the request's own
     * thread. */
    shim_thumbnail_picture_t pictures[2];

    libvlc_media_t *media;
    libvlc_media_player_t *player;
    int64_t timeout_ms;
    shim_thumbnail_callback callback;
    void *opaque;
};

/* The hidden player shows its pictures at their times, so the second came a whole frame after the
 * first; faster, it follows at once. */
static const float hidden_rate = 8.0f;

static const libvlc_event_type_t watched_events[] = {
    libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerEndReached,
};
enum { watched_event_count = sizeof watched_events / sizeof watched_events[0] };

static pthread_mutex_t hidden_instance_lock = PTHREAD_MUTEX_INITIALIZER;
static libvlc_instance_t *hidden_instance;

/* Made on first use and kept for the life of the process; a failure is retried at the next request.
 * Its players run fast (see `hidden_rate`): every picture is decoded and shown however late it is.
 * They draw no text, and the engine's usual decoder is asked first, without hardware decoding, whose
 * pictures the memory output refuses: the first request of a process loads neither fonts nor the
 * other decoders the engine would try. A picture the decoder knows to be damaged (one decoded without
 * its reference pictures, grey where they were missing) is never kept. The read-ahead is long: a player
 * that falls further behind its clock than that (a busy machine, the fast rate) has the engine throw
 * away what its decoder holds and go on from the next picture read, which, decoded without its key
 * frame, is grey; for a local file a long read-ahead costs nothing. */
static libvlc_instance_t *thumbnail_instance(void)
{
    static const char *const arguments[] = {
        "--quiet", "--aout=adummy", "--file-caching=3000", "--no-video-title-show", "--no-osd", "--text-renderer=none",
        "--codec=avcodec,any", "--avcodec-hw=none", "--no-avcodec-corrupted", "--no-drop-late-frames", "--no-skip-frames", "--no-avcodec-hurry-up",
    };
    pthread_mutex_lock(&hidden_instance_lock);
    if (!hidden_instance)
        hidden_instance = libvlc_new(sizeof arguments / sizeof arguments[0], arguments);
    libvlc_instance_t *instance = hidden_instance;
    pthread_mutex_unlock(&hidden_instance_lock);
    return instance;
}

static int64_t monotonic_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static void on_player_event(const libvlc_event_t *event, void *opaque)
{
    (void)event;
    shim_thumbnail_request_t *request = opaque;
    pthread_mutex_lock(&request->lock);
    request->ended = true;
    pthread_cond_broadcast(&request->changed);
    pthread_mutex_unlock(&request->lock);
}

/* The memory video callbacks of the hidden player: its output's first two pictures are kept, in
 * square pixels of the source's display aspect, and every later one is left undrawn. The first may
 * come from before the requested time (the decoder can show the first key frame before the input
 * reaches the start time); the second never does. */
static unsigned picture_setup(void **opaque, char *chroma, const libvlc_video_source_geometry_t *geometry,
                              unsigned *width, unsigned *height, unsigned *pitches, unsigned *lines)
{
    shim_thumbnail_request_t *request = *opaque;
    if (!shim_video_exact_aspect_size(geometry, width, height))
        return 0;
    pthread_mutex_lock(&request->lock);
    const unsigned shown = request->shown;
    pthread_mutex_unlock(&request->lock);
    /* A later output (the decoder stated the sample aspect late) fills the pictures not shown yet. */
    for (unsigned index = shown; index < 2; index++) {
        shim_thumbnail_picture_t *picture = &request->pictures[index];
        free(picture->pixels);
        picture->pixels = malloc((size_t)*width * 4 * *height);
        if (!picture->pixels)
            return 0;
        picture->width = *width;
        picture->height = *height;
        picture->pitch = *width * 4;
    }
    if (shown == 2)
        return 0;
    memcpy(chroma, "BGRA", 4);
    pitches[0] = *width * 4;
    lines[0] = *height;
    return 1;
}

static void *picture_lock(void *opaque, void **planes)
{
    shim_thumbnail_request_t *request = opaque;
    pthread_mutex_lock(&request->lock);
    if (request->shown < 2)
        planes[0] = request->pictures[request->shown].pixels;
    pthread_mutex_unlock(&request->lock);
    return NULL;
}

static void picture_display(void *opaque, void *picture)
{
    (void)picture;
    shim_thumbnail_request_t *request = opaque;
    pthread_mutex_lock(&request->lock);
    if (request->shown < 2 && ++request->shown == 2)
        request->has_pictures = true;
    pthread_cond_broadcast(&request->changed);
    pthread_mutex_unlock(&request->lock);
}

/* The picture to keep: the second, or the first when the media shows no other before it ends or the
 * time runs out. */
static const shim_thumbnail_picture_t *kept_picture(shim_thumbnail_request_t *request)
{
    pthread_mutex_lock(&request->lock);
    const unsigned shown = request->shown;
    pthread_mutex_unlock(&request->lock);
    return shown == 0 ? NULL : &request->pictures[shown - 1];
}

/* Waits until `ready` holds, the player ended, the request was cancelled or `deadline_ns` (0: none)
 * passed. Returns whether the request may go on. */
static bool wait_for(shim_thumbnail_request_t *request, const bool *ready, int64_t deadline_ns)
{
    pthread_mutex_lock(&request->lock);
    for (;;) {
        if (request->cancelled || request->ended || (deadline_ns != 0 && monotonic_ns() >= deadline_ns))
            break;
        if (*ready)
            break;
        if (deadline_ns == 0) {
            pthread_cond_wait(&request->changed, &request->lock);
            continue;
        }
        /* The condition variable runs on the same monotonic clock. */
        const struct timespec until = {.tv_sec = deadline_ns / 1000000000, .tv_nsec = deadline_ns % 1000000000};
        pthread_cond_timedwait(&request->changed, &request->lock, &until);
    }
    const bool go_on = *ready && !request->cancelled && !request->ended
                       && (deadline_ns == 0 || monotonic_ns() < deadline_ns);
    pthread_mutex_unlock(&request->lock);
    return go_on;
}

static void *run_request(void *opaque)
{
    shim_thumbnail_request_t *request = opaque;
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(request->player);
    for (int i = 0; i < watched_event_count; ++i)
        libvlc_event_attach(events, watched_events[i], on_player_event, request);

    /* A time-out too long to reach counts as none. */
    const int64_t now_ns = monotonic_ns();
    const int64_t deadline_ns = request->timeout_ms > 0 && request->timeout_ms <= (INT64_MAX - now_ns) / 1000000
                                    ? now_ns + request->timeout_ms * 1000000
                                    : 0;
    if (libvlc_media_player_play(request->player) == 0)
        wait_for(request, &request->has_pictures, deadline_ns);
    /* The outcome is known: the caller hears it before the stop, which may take a while. The engine
     * draws into no picture that is kept. */
    const shim_thumbnail_picture_t *picture = kept_picture(request);
    pthread_mutex_lock(&request->lock);
    const bool cancelled = request->cancelled;
    pthread_mutex_unlock(&request->lock);
    if (!cancelled)
        request->callback(request->opaque, picture);

    libvlc_media_player_stop(request->player);
    for (int i = 0; i < watched_event_count; ++i)
        libvlc_event_detach(events, watched_events[i], on_player_event, request);
    return NULL;
}

static void free_request(shim_thumbnail_request_t *request)
{
    if (request->player)
        libvlc_media_player_release(request->player);
    if (request->media)
        shim_media_release(request->media);
    pthread_cond_destroy(&request->changed);
    pthread_mutex_destroy(&request->lock);
    free(request->pictures[0].pixels);
    free(request->pictures[1].pixels);
    free(request);
}

/* Media options are kept as "name=value"; the time in seconds is written without the locale's
 * decimal separator. */
static void add_options(libvlc_media_t *media, int64_t time_ms, shim_thumbnail_seek_speed_t speed)
{
    char start[64];
    snprintf(start, sizeof start, ":start-time=%lld.%03lld", (long long)(time_ms / 1000), (long long)(time_ms % 1000));
    libvlc_media_add_option(media, start);
    libvlc_media_add_option(media, ":no-audio");
    libvlc_media_add_option(media, ":no-spu");
    if (speed == shim_thumbnail_seek_fast)
        libvlc_media_add_option(media, ":input-fast-seek");
}

shim_thumbnail_request_t *shim_media_thumbnail_request_by_time(libvlc_media_t *media, int64_t time_ms,
                                                                shim_thumbnail_seek_speed_t speed, int64_t timeout_ms,
                                                                shim_thumbnail_callback callback,
                                                                void *opaque)
{
    if (!media || !callback || time_ms < 0 || timeout_ms < 0)
        return NULL;
    libvlc_instance_t *instance = thumbnail_instance();
    if (!instance)
        return NULL;
    shim_thumbnail_request_t *request = calloc(1, sizeof *request);
    if (!request)
        return NULL;
    pthread_mutex_init(&request->lock, NULL);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&request->changed, &attributes);
    pthread_condattr_destroy(&attributes);
    request->timeout_ms = timeout_ms;
    request->callback = callback;
    request->opaque = opaque;

    /* The options go to a media of its own: this engine's duplicate would share them with the
     * caller's media, which would then play from the picture's time without sound. */
    request->media = shim_media_new_like(media, instance);
    request->player = libvlc_media_player_new(instance);
    if (!request->media || !request->player) {
        free_request(request);
        return NULL;
    }
    add_options(request->media, time_ms, speed);
    libvlc_media_player_set_media(request->player, request->media);
    libvlc_media_player_set_rate(request->player, hidden_rate);
    libvlc_video_set_callbacks(request->player, picture_lock, NULL, picture_display, request);
    if (!shim_set_video_format_callbacks_ex(request->player, picture_setup, NULL)) {
        free_request(request);
        return NULL;
    }
    if (pthread_create(&request->thread, NULL, run_request, request) != 0) {
        free_request(request);
        return NULL;
    }
    return request;
}

void shim_media_thumbnail_request_destroy(shim_thumbnail_request_t *request)
{
    if (!request)
        return;
    pthread_mutex_lock(&request->lock);
    request->cancelled = true;
    pthread_cond_broadcast(&request->changed);
    pthread_mutex_unlock(&request->lock);
    pthread_join(request->thread, NULL);
    free_request(request);
}
