/*
 * Turns the engine's printf-style log calls into finished text for one handler, which a heap
 * context carries from install to uninstall.
 */
#include "engine-shim/shim_log.h"

#include <stdio.h>
#include <stdlib.h>

typedef struct shim_log_context {
    shim_log_handler handler;
    void *opaque;
} shim_log_context;

void *shim_log_install(libvlc_instance_t *instance, shim_log_handler handler, void *opaque)
{
    shim_log_context *context = malloc(sizeof *context);
    if (!context)
        return NULL;
    context->handler = handler;
    context->opaque = opaque;
    libvlc_log_set(instance, shim_log_callback, context);
    return context;
}

void shim_log_callback(void *context, int level, const libvlc_log_t *log, const char *format,
                       va_list arguments)
{
    const shim_log_context *installed = context;
    char message[SHIM_LOG_MESSAGE_CAPACITY];
    /* Text over 1023 characters is cut to leave room for the terminator; a negative result means
       formatting failed, and the handler then gets an empty message. */
    if (vsnprintf(message, sizeof message, format, arguments) < 0)
        message[0] = '\0';

    const char *module = NULL;
    const char *file = NULL;
    unsigned line = 0;
    libvlc_log_get_context(log, &module, &file, &line);
    installed->handler(installed->opaque, level, module, message);
}

void shim_log_uninstall(libvlc_instance_t *instance, void *context)
{
    /* Unset comes first: a callback still running reads the context, so it must outlive them. */
    libvlc_log_unset(instance);
    free(context);
}
