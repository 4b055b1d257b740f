/* Engine log messages formatted into plain text before they reach the wrapper. */
#ifndef ZIVO_SHIM_LOG_H
#define ZIVO_SHIM_LOG_H

#include <stdarg.h>

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Receives one formatted message: the level is the engine's own number, unchanged; the module is
 * NULL when the engine names none. Both texts are valid only during the call. */
typedef void (*shim_log_handler)(void *opaque, int level, const char *module, const char *message);

/* Longest message handed on, terminator included; longer ones are cut. */
enum { SHIM_LOG_MESSAGE_CAPACITY = 1024 };

/* Replaces the instance's log callback by one that formats each message and hands it to `handler`.
 * Returns the context to give to shim_log_uninstall, or NULL (nothing installed) when it cannot be
 * allocated. */
void *shim_log_install(libvlc_instance_t *instance, shim_log_handler handler, void *opaque);

/* The callback shim_log_install registers with the engine. */
void shim_log_callback(void *context, int level, const libvlc_log_t *log, const char *format,
                       va_list arguments);

/* Removes the instance's log callback (the engine waits for callbacks still running) and frees the
 * context. */
void shim_log_uninstall(libvlc_instance_t *instance, void *context);

#ifdef __cplusplus
}
#endif

#endif
