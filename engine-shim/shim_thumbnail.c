#include "engine-shim/shim_thumbnail.h"

#include "engine-shim/shim_media.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct shim_thumbnail_request_t {
    pthread_t thread;
    pthread_mutex_t lock;
    pthread_cond_t changed;
    /* Guarded by `lock`. */
    bool cancelled;
    bool has_vout;
    bool ended;

    libvlc_media_t *media;
    libvlc_media_player_t *player;
    unsigned width;
    unsigned height;
    bool crop;
    int64_t timeout_ms;
    shim_thumbnail_callback callback;
    void *opaque;
};

static const libvlc_event_type_t watched_events[] = {
    libvlc_MediaPlayerVout,
    libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerEndReached,
};
enum { watched_event_count = sizeof watched_events / sizeof watched_events[0] };

/* After a snapshot that found no picture the request waits this long, or until it is cancelled,
 * before it tries again. */
enum { snapshot_retry_pause_ms = 20 };

static pthread_mutex_t hidden_instance_lock = PTHREAD_MUTEX_INITIALIZER;
static libvlc_instance_t *hidden_instance;

/* Made on first use and kept for the life of the process; a failure is retried at the next request. */
static libvlc_instance_t *thumbnail_instance(void)
{
    static const char *const arguments[] = {
        "--quiet", "--vout=vdummy", "--aout=adummy", "--no-video-title-show", "--no-snapshot-preview", "--no-osd",
    };
    pthread_mutex_lock(&hidden_instance_lock);
    if (!hidden_instance)
        hidden_instance = libvlc_new(sizeof arguments / sizeof arguments[0], arguments);
    libvlc_instance_t *instance = hidden_instance;
    pthread_mutex_unlock(&hidden_instance_lock);
    return instance;
}

static int64_t monotonic_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static void on_player_event(const libvlc_event_t *event, void *opaque)
{
    shim_thumbnail_request_t *request = opaque;
    pthread_mutex_lock(&request->lock);
    if (event->type == libvlc_MediaPlayerVout)
        request->has_vout = request->has_vout || event->u.media_player_vout.new_count > 0;
    else
        request->ended = true;
    pthread_cond_broadcast(&request->changed);
    pthread_mutex_unlock(&request->lock);
}

/* Waits until `ready` holds, the player ended, the request was cancelled or `deadline_ms` (0: none)
 * passed. Returns whether the request may go on. */
static bool wait_for(shim_thumbnail_request_t *request, const bool *ready, int64_t deadline_ms)
{
    pthread_mutex_lock(&request->lock);
    for (;;) {
        if (request->cancelled || request->ended || (deadline_ms != 0 && monotonic_ms() >= deadline_ms))
            break;
        if (*ready)
            break;
        if (deadline_ms == 0) {
            pthread_cond_wait(&request->changed, &request->lock);
            continue;
        }
        /* The condition variable runs on the same monotonic clock. */
        const struct timespec until = {.tv_sec = deadline_ms / 1000, .tv_nsec = (deadline_ms % 1000) * 1000000};
        pthread_cond_timedwait(&request->changed, &request->lock, &until);
    }
    const bool go_on = *ready && !request->cancelled && !request->ended
                       && (deadline_ms == 0 || monotonic_ms() < deadline_ms);
    pthread_mutex_unlock(&request->lock);
    return go_on;
}

/* Reads the whole file into a new buffer; NULL when it is empty or unreadable. */
static unsigned char *read_file(int fd, size_t *size)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_size <= 0)
        return NULL;
    unsigned char *bytes = malloc((size_t)info.st_size);
    if (!bytes)
        return NULL;
    size_t done = 0;
    while (done < (size_t)info.st_size) {
        const ssize_t got = pread(fd, bytes + done, (size_t)info.st_size - done, (off_t)done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            free(bytes);
            return NULL;
        }
        done += (size_t)got;
    }
    *size = done;
    return bytes;
}

/* The engine derives a missing dimension from the decoder's padded picture, so the size is computed
 * here from the visible one. A crop asks for the smallest size of the source's aspect that covers
 * the box. */
static void complete_size(shim_thumbnail_request_t *request)
{
    unsigned source_width = 0;
    unsigned source_height = 0;
    const bool one_given = (request->width == 0) != (request->height == 0);
    if (!(one_given || (request->crop && request->width != 0))
        || libvlc_video_get_size(request->player, 0, &source_width, &source_height) != 0 || source_width == 0
        || source_height == 0)
        return;
    const uint64_t width = request->width;
    const uint64_t height = request->height;
    /* Which side the source fills exactly: the width when the box is relatively wider. */
    const bool by_width = height == 0 || (width != 0 && width * source_height >= height * source_width);
    if (by_width)
        request->height = (unsigned)((width * source_height + source_width - 1) / source_width);
    else
        request->width = (unsigned)((height * source_width + source_height - 1) / source_height);
}

/* Snapshots into a private temporary file. The output shows the decoder's first picture however
 * late it is, so it may come from before the requested time: the picture after it is the one
 * wanted. A media that shows one picture only, or runs out of time, keeps the first. */
static unsigned char *take_picture(shim_thumbnail_request_t *request, int64_t deadline_ms, size_t *size)
{
    const char *folder = getenv("TMPDIR");
    char path[4096];
    snprintf(path, sizeof path, "%s/kordo-thumbnail-XXXXXX.png", folder && *folder ? folder : "/tmp");
    const int fd = mkstemps(path, 4);
    if (fd < 0)
        return NULL;
    unsigned char *kept = NULL;
    int taken = 0;
    const bool always = true;
    while (taken < 2 && wait_for(request, &always, deadline_ms)) {
        /* Emptied first: the engine reports no failure of its own. */
        size_t got_size = 0;
        unsigned char *got = NULL;
        if (ftruncate(fd, 0) == 0
            && libvlc_video_take_snapshot(request->player, 0, path, request->width, request->height) == 0)
            got = read_file(fd, &got_size);
        if (!got) {
            const int64_t pause_end = monotonic_ms() + snapshot_retry_pause_ms;
            const bool never = false;
            wait_for(request, &never, deadline_ms != 0 && deadline_ms < pause_end ? deadline_ms : pause_end);
            continue;
        }
        free(kept);
        kept = got;
        *size = got_size;
        ++taken;
    }
    close(fd);
    unlink(path);
    return kept;
}

static void *run_request(void *opaque)
{
    shim_thumbnail_request_t *request = opaque;
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(request->player);
    for (int i = 0; i < watched_event_count; ++i)
        libvlc_event_attach(events, watched_events[i], on_player_event, request);

    const int64_t deadline_ms = request->timeout_ms > 0 ? monotonic_ms() + request->timeout_ms : 0;
    unsigned char *png = NULL;
    size_t size = 0;
    if (libvlc_media_player_play(request->player) == 0 && wait_for(request, &request->has_vout, deadline_ms)) {
        complete_size(request);
        png = take_picture(request, deadline_ms, &size);
    }

    /* The outcome is known: the caller hears it before the stop, which may take seconds. */
    pthread_mutex_lock(&request->lock);
    const bool cancelled = request->cancelled;
    pthread_mutex_unlock(&request->lock);
    if (!cancelled)
        request->callback(request->opaque, png, size);
    free(png);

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
                                                                shim_thumbnail_seek_speed_t speed,
                                                                unsigned width, unsigned height, bool crop,
                                                                int64_t timeout_ms,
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
    request->width = width;
    request->height = height;
    request->crop = crop;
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
