#include "shim_media.h"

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
