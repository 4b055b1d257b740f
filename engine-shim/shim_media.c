/*
 * Runs reference changes to media one at a time under a single process-wide mutex, and builds
 * independent media from another's location.
 */
#include "engine-shim/shim_media.h"

#include <pthread.h>

static pthread_mutex_t references = PTHREAD_MUTEX_INITIALIZER;

void shim_media_retain(libvlc_media_t *media)
{
    pthread_mutex_lock(&references);
    libvlc_media_retain(media);
    pthread_mutex_unlock(&references);
}

void shim_media_release(libvlc_media_t *media)
{
    pthread_mutex_lock(&references);
    libvlc_media_release(media);
    pthread_mutex_unlock(&references);
}

/* The mutex is not recursive, so `body` must not call shim_media_retain or shim_media_release. */
void shim_media_with_references_locked(void (*body)(void *context), void *context)
{
    pthread_mutex_lock(&references);
    body(context);
    pthread_mutex_unlock(&references);
}

libvlc_media_t *shim_media_new_like(libvlc_media_t *media, libvlc_instance_t *instance)
{
    char *location = libvlc_media_get_mrl(media);
    if (!location)
        return NULL;
    libvlc_media_t *fresh = libvlc_media_new_location(instance, location);
    /* The location is this function's own copy, freed whether or not a media was made. */
    libvlc_free(location);
    return fresh;
}
