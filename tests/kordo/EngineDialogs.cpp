/*
 * Calls libVLC's internal dialog functions on the core object behind a public instance, so tests
 * can raise dialogs as engine modules do. Logins and questions wait for an answer and run on their
 * own threads, returning futures, while progress and error dialogs are displayed from the calling
 * thread. A progress handle from showProgress is passed to updateProgress and finally to
 * releaseProgress.
 */
#include "tests/kordo/EngineDialogs.h"

#include <vlc_common.h>
#include <vlc_dialog.h>
#include <vlc_interrupt.h>

#include <cstdlib>

namespace kordo::test {

namespace {

vlc_object_t* engineObject(void* engine)
{
    return static_cast<vlc_object_t*>(engine);
}

vlc_dialog_id* progressDialog(void* dialog)
{
    return static_cast<vlc_dialog_id*>(dialog);
}

// Takes ownership of a string the engine allocated: the text is copied before it is freed. Null,
// left when no answer was given, becomes an empty string.
std::string takeText(char* text)
{
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

} // namespace

// libVLC 3's instance record begins with its core object.
EngineDialogs::EngineDialogs(libvlc_instance_t* instance)
    : m_engine(*reinterpret_cast<libvlc_int_t**>(instance))
{
}

std::future<LoginAnswer> EngineDialogs::login(const char* title, const char* text, const char* defaultUsername,
                                              bool askStore) const
{
    // The async policy is required: a deferred call would not raise the dialog until get(), and
    // its event would never arrive. The engine pointer is copied, so a temporary EngineDialogs may
    // go away at once, but the texts are captured as bare pointers and must outlive the wait.
    return std::async(std::launch::async, [engine = m_engine, title, text, defaultUsername, askStore] {
        char* username = nullptr;
        char* password = nullptr;
        bool store = false;
        LoginAnswer answer;
        // A null store pointer tells the engine not to offer storing, so store stays false.
        // Passing the text through "%s" keeps percent signs in it from being read as a format.
        answer.result = vlc_dialog_wait_login(engineObject(engine), &username, &password, askStore ? &store : nullptr,
                                              defaultUsername, title, "%s", text);
        answer.username = takeText(username);
        answer.password = takeText(password);
        answer.store = store;
        return answer;
    });
}

std::future<int> EngineDialogs::question(int type, const char* title, const char* text, const char* cancelText,
                                         const char* action1Text, const char* action2Text) const
{
    // Naming the engine in the capture copies the pointer itself instead of reaching it through
    // this, which may be gone while the question is open.
    return std::async(std::launch::async, [=, engine = m_engine] {
        return vlc_dialog_wait_question(engineObject(engine), static_cast<vlc_dialog_question_type>(type), cancelText,
                                        action1Text, action2Text, title, "%s", text);
    });
}

int EngineDialogs::questionCancelledAtOnce(int type, const char* title, const char* text, const char* cancelText) const
{
    vlc_interrupt_t* interrupt = vlc_interrupt_create();
    vlc_interrupt_t* previous = vlc_interrupt_set(interrupt);
    // Raised before the wait begins, so the question ends at once on this same thread instead of
    // blocking it.
    vlc_interrupt_raise(interrupt);
    const int result = vlc_dialog_wait_question(engineObject(m_engine), static_cast<vlc_dialog_question_type>(type),
                                                cancelText, nullptr, nullptr, title, "%s", text);
    // The thread's earlier context is put back before the temporary one is destroyed, so the
    // thread never points at a destroyed context.
    vlc_interrupt_set(previous);
    vlc_interrupt_destroy(interrupt);
    return result;
}

EngineDialogs::ProgressDialog EngineDialogs::showProgress(const char* title, const char* text, bool indeterminate, float position,
                                              const char* cancelText) const
{
    return vlc_dialog_display_progress(engineObject(m_engine), indeterminate, position, cancelText, title, "%s", text);
}

void EngineDialogs::updateProgress(ProgressDialog dialog, float position, const char* text) const
{
    if (text)
        vlc_dialog_update_progress_text(engineObject(m_engine), progressDialog(dialog), position, "%s", text);
    else
        vlc_dialog_update_progress(engineObject(m_engine), progressDialog(dialog), position);
}

// Ends the handle's life: it must not be updated or released again afterwards.
void EngineDialogs::releaseProgress(ProgressDialog dialog) const
{
    vlc_dialog_release(engineObject(m_engine), progressDialog(dialog));
}

void EngineDialogs::showError(const char* title, const char* text) const
{
    vlc_dialog_display_error(engineObject(m_engine), title, "%s", text);
}

} // namespace kordo::test
