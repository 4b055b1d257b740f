#include "engine-shim/shim_dialog.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

/* What one instance was given; never changed once installed, so engine threads read it unlocked. */
typedef struct installed_callbacks {
    shim_dialog_cbs callbacks;
    void *data;
    shim_dialog_error_cbs error;
    void *error_data;
} installed_callbacks;

typedef struct instance_entry {
    libvlc_instance_t *instance;
    installed_callbacks *installed;
    struct instance_entry *next;
} instance_entry;

/* Serialises every change, so the engine's record and the table always agree. */
static pthread_mutex_t table_lock = PTHREAD_MUTEX_INITIALIZER;
static instance_entry *table;

static void forward_error(void *data, const char *title, const char *text)
{
    const installed_callbacks *installed = data;
    if (installed->error)
        installed->error(installed->error_data, title, text);
}

static void forward_login(void *data, libvlc_dialog_id *id, const char *title, const char *text,
                          const char *default_username, bool ask_store)
{
    const installed_callbacks *installed = data;
    if (installed->callbacks.pf_display_login)
        installed->callbacks.pf_display_login(installed->data, id, title, text, default_username, ask_store);
}

static void forward_question(void *data, libvlc_dialog_id *id, const char *title, const char *text,
                             libvlc_dialog_question_type type, const char *cancel, const char *action1,
                             const char *action2)
{
    const installed_callbacks *installed = data;
    if (installed->callbacks.pf_display_question)
        installed->callbacks.pf_display_question(installed->data, id, title, text, type, cancel, action1, action2);
}

static void forward_progress(void *data, libvlc_dialog_id *id, const char *title, const char *text,
                             bool indeterminate, float position, const char *cancel)
{
    const installed_callbacks *installed = data;
    if (installed->callbacks.pf_display_progress)
        installed->callbacks.pf_display_progress(installed->data, id, title, text, indeterminate, position, cancel);
}

/* The engine keeps a cancelled dialog until its host dismisses it. */
static void forward_cancel(void *data, libvlc_dialog_id *id)
{
    const installed_callbacks *installed = data;
    if (installed->callbacks.pf_cancel)
        installed->callbacks.pf_cancel(installed->data, id);
    else
        libvlc_dialog_dismiss(id);
}

static void forward_update_progress(void *data, libvlc_dialog_id *id, float position, const char *text)
{
    const installed_callbacks *installed = data;
    if (installed->callbacks.pf_update_progress)
        installed->callbacks.pf_update_progress(installed->data, id, position, text);
}

/* The engine offers a dialog only when its display callback is set, so each display callback is
 * forwarded only when the caller gave it. Cancel is always forwarded: installing a record cancels the
 * dialogs still shown through the cancel callback of the record being installed. */
static libvlc_dialog_cbs engine_record(const installed_callbacks *installed)
{
    const shim_dialog_cbs *given = &installed->callbacks;
    libvlc_dialog_cbs record = {
        .pf_display_error = installed->error ? forward_error : NULL,
        .pf_display_login = given->pf_display_login ? forward_login : NULL,
        .pf_display_question = given->pf_display_question ? forward_question : NULL,
        .pf_display_progress = given->pf_display_progress ? forward_progress : NULL,
        .pf_cancel = forward_cancel,
        .pf_update_progress = given->pf_update_progress ? forward_update_progress : NULL,
    };
    return record;
}

static bool is_empty(const installed_callbacks *installed)
{
    static const shim_dialog_cbs none;
    return !installed->error && memcmp(&installed->callbacks, &none, sizeof none) == 0;
}

static instance_entry **find_entry(libvlc_instance_t *instance)
{
    instance_entry **link = &table;
    while (*link && (*link)->instance != instance)
        link = &(*link)->next;
    return link;
}

/* Applies `change` to a copy of what the instance has, installs the copy and frees the old record:
 * the engine runs callbacks under the lock that installing takes, so none still reads it. */
static bool update(libvlc_instance_t *instance, void (*change)(installed_callbacks *, const void *), const void *argument)
{
    static const installed_callbacks nothing;
    installed_callbacks *next = malloc(sizeof *next);
    if (!next)
        return false;
    pthread_mutex_lock(&table_lock);
    instance_entry **link = find_entry(instance);
    installed_callbacks *previous = *link ? (*link)->installed : NULL;
    *next = previous ? *previous : nothing;
    change(next, argument);
    if (previous) {
        /* First the dialogs still shown are cancelled through the callbacks that showed them, while
         * no new dialog can be shown. */
        installed_callbacks closing = *previous;
        closing.callbacks.pf_display_login = NULL;
        closing.callbacks.pf_display_question = NULL;
        closing.callbacks.pf_display_progress = NULL;
        const libvlc_dialog_cbs record = engine_record(&closing);
        libvlc_dialog_set_callbacks(instance, &record, &closing);
    }
    if (is_empty(next)) {
        libvlc_dialog_set_callbacks(instance, NULL, NULL);
        free(next);
        if (*link) {
            instance_entry *gone = *link;
            *link = gone->next;
            free(gone);
        }
    } else {
        if (!*link)
            *link = calloc(1, sizeof **link);
        if (!*link) {
            pthread_mutex_unlock(&table_lock);
            free(next);
            return false;
        }
        (*link)->instance = instance;
        const libvlc_dialog_cbs record = engine_record(next);
        libvlc_dialog_set_callbacks(instance, &record, next);
        (*link)->installed = next;
    }
    free(previous);
    pthread_mutex_unlock(&table_lock);
    return true;
}

typedef struct callbacks_change {
    const shim_dialog_cbs *callbacks;
    void *data;
} callbacks_change;

static void change_callbacks(installed_callbacks *installed, const void *argument)
{
    const callbacks_change *change = argument;
    static const shim_dialog_cbs none;
    installed->callbacks = change->callbacks ? *change->callbacks : none;
    installed->data = change->callbacks ? change->data : NULL;
}

typedef struct error_change {
    shim_dialog_error_cbs callback;
    void *data;
} error_change;

static void change_error(installed_callbacks *installed, const void *argument)
{
    const error_change *change = argument;
    installed->error = change->callback;
    installed->error_data = change->callback ? change->data : NULL;
}

bool shim_dialog_set_callbacks(libvlc_instance_t *instance, const shim_dialog_cbs *callbacks, void *data)
{
    const callbacks_change change = {callbacks, data};
    return update(instance, change_callbacks, &change);
}

bool shim_dialog_set_error_callback(libvlc_instance_t *instance, shim_dialog_error_cbs callback, void *data)
{
    const error_change change = {callback, data};
    return update(instance, change_error, &change);
}
