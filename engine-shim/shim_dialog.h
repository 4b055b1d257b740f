/* Dialog callbacks in the later engine's shape: the error callback is set on its own, beside the
 * five others. libVLC 3 takes all six in one record with one context (error first), so the shim
 * keeps what each instance was given and installs the merged record again at every change. */
#ifndef ZIVO_SHIM_DIALOG_H
#define ZIVO_SHIM_DIALOG_H

#include <stdbool.h>

#include <vlc/vlc.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct shim_dialog_cbs {
    void (*pf_display_login)(void *p_data, libvlc_dialog_id *p_id, const char *psz_title, const char *psz_text,
                             const char *psz_default_username, bool b_ask_store);
    void (*pf_display_question)(void *p_data, libvlc_dialog_id *p_id, const char *psz_title, const char *psz_text,
                                libvlc_dialog_question_type i_type, const char *psz_cancel, const char *psz_action1,
                                const char *psz_action2);
    void (*pf_display_progress)(void *p_data, libvlc_dialog_id *p_id, const char *psz_title, const char *psz_text,
                                bool b_indeterminate, float f_position, const char *psz_cancel);
    void (*pf_cancel)(void *p_data, libvlc_dialog_id *p_id);
    void (*pf_update_progress)(void *p_data, libvlc_dialog_id *p_id, float f_position, const char *psz_text);
} shim_dialog_cbs;

typedef void (*shim_dialog_error_cbs)(void *p_data, const char *psz_title, const char *psz_text);

/* NULL callbacks remove them. When either call returns, no callback given earlier still runs; a
 * change dismisses the dialogs still displayed, after their cancel callback. Returns false (nothing
 * changed) when the shim's record cannot be allocated. */
bool shim_dialog_set_callbacks(libvlc_instance_t *instance, const shim_dialog_cbs *callbacks, void *data);
bool shim_dialog_set_error_callback(libvlc_instance_t *instance, shim_dialog_error_cbs callback, void *data);

#ifdef __cplusplus
}
#endif

#endif
