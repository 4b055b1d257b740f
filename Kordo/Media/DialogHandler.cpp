/*
 * Turns the engine's dialog callbacks into events for subscribers. A handler registers the address
 * of its broadcaster with the engine, and each static callback gets that address back as its data
 * pointer, checks its arguments, copies the texts and broadcasts. An instance serves one handler
 * at a time, tracked by a token that the instance and the handler both keep. Teardown unregisters
 * from the engine before the broadcaster ends, so that no callback is left pointing at it.
 */
#include "Kordo/Media/DialogHandler.h"

#include "Kordo/Media/DialogIDRegistry.h"
#include "Kordo/Base/EngineValues.h"
#include "Kordo/Base/VLCInstance.h"

#include <utility>

namespace kordo {

namespace {

constexpr std::int64_t eventBufferSize = 16;

// Invalid UTF-8 is repaired.
QString engineText(const char* text)
{
    // A null text gives an empty string, which is how a missing default user name arrives.
    return QString::fromUtf8(text);
}

QuestionType questionType(libvlc_dialog_question_type type)
{
    switch (type) {
    case LIBVLC_DIALOG_QUESTION_WARNING:
        return QuestionType::warning;
    case LIBVLC_DIALOG_QUESTION_CRITICAL:
        return QuestionType::critical;
    // Covers the normal type and also numbers that this code does not know.
    default:
        return QuestionType::normal;
    }
}

} // namespace

const shim_dialog_cbs DialogHandler::engineCallbacks = {
    .pf_display_login = &DialogHandler::displayLogin,
    .pf_display_question = &DialogHandler::displayQuestion,
    .pf_display_progress = &DialogHandler::displayProgress,
    .pf_cancel = &DialogHandler::cancel,
    .pf_update_progress = &DialogHandler::updateProgress,
};

DialogHandler::DialogHandler(std::shared_ptr<VLCInstance> instance)
    : m_instance(std::move(instance))
    , m_broadcaster(eventBufferSize)
{
    libvlc_instance_t* engine = m_instance->pointer();
    // The engine keeps this raw address, so the broadcaster must neither move nor die while it is
    // registered.
    void* box = &m_broadcaster;
    // The registration lock is held across the engine calls, so two handlers never interleave
    // registering and unregistering.
    m_registrationToken = m_instance->m_dialogRegistration.withLock(
        [&](VLCInstance::DialogRegistrationState& state) -> std::optional<QUuid> {
            // Another handler already holds the registration. It stays untouched, and this handler
            // gets no token.
            if (state.token)
                return std::nullopt;
            if (!shim_dialog_set_callbacks(engine, &engineCallbacks, box))
                return std::nullopt;
            if (!shim_dialog_set_error_callback(engine, &DialogHandler::displayError, box)) {
                // Takes the dialog callbacks back when the error callback is refused, so
                // registration succeeds as a whole or leaves nothing behind.
                shim_dialog_set_callbacks(engine, nullptr, nullptr);
                return std::nullopt;
            }
            state.token = QUuid::createUuid();
            // Kept so that the instance's destructor can tell that callbacks are still set and
            // clear them.
            state.box = box;
            return state.token;
        });
    // Without a registration no event can ever arrive, so the broadcaster is finished at once
    // instead of leaving subscribers waiting.
    if (!m_registrationToken)
        m_broadcaster.finish();
}

DialogHandler::~DialogHandler()
{
    if (m_registrationToken) {
        libvlc_instance_t* engine = m_instance->pointer();
        m_instance->m_dialogRegistration.withLock([&](VLCInstance::DialogRegistrationState& state) {
            // Compares tokens under the lock, so a handler clears only its own registration and
            // not one that has since been reset or replaced.
            if (state.token != m_registrationToken)
                return;
            shim_dialog_set_callbacks(engine, nullptr, nullptr);
            shim_dialog_set_error_callback(engine, nullptr, nullptr);
            state.token.reset();
            state.box = nullptr;
        });
    }
    // Comes after unregistering, and the wait then lets the broadcaster's outstanding work end
    // before the member is destroyed.
    m_broadcaster.finish();
    m_broadcaster.waitForPendingReconciliation();
}

EventStream<DialogEvent> DialogHandler::events()
{
    return m_broadcaster.subscribe();
}

// Valid only for the pointer given at registration; the cast must name the exact type whose
// address was stored there.
Broadcaster<DialogEvent>& DialogHandler::broadcasterOf(void* data)
{
    return *static_cast<Broadcaster<DialogEvent>*>(data);
}

// Goes through the registry, so later callbacks for a dialog, such as progress updates or a
// cancel, can be matched to the event that first showed it.
DialogID DialogHandler::dialogID(libvlc_dialog_id* dialog)
{
    return DialogID(dialogIDRegistry::lookUpOrCreate(dialog));
}

void DialogHandler::displayLogin(void* data, libvlc_dialog_id* dialog, const char* title, const char* text,
                                 const char* defaultUsername, bool askStore)
{
    // The default user name is left out of this check because a login without one is still a
    // complete request.
    if (!data || !dialog || !title || !text)
        return;
    broadcasterOf(data).broadcast(DialogEvent::login({.dialogId = dialogID(dialog),
                                                      .title = engineText(title),
                                                      .text = engineText(text),
                                                      .defaultUsername = engineText(defaultUsername),
                                                      .askStore = askStore}));
}

void DialogHandler::displayQuestion(void* data, libvlc_dialog_id* dialog, const char* title, const char* text,
                                    libvlc_dialog_question_type type, const char* cancelText,
                                    const char* action1Text, const char* action2Text)
{
    // The cancel text is required here, while the two action texts are optional and stay
    // distinguishable from empty ones.
    if (!data || !dialog || !title || !text || !cancelText)
        return;
    broadcasterOf(data).broadcast(DialogEvent::question({.dialogId = dialogID(dialog),
                                                         .title = engineText(title),
                                                         .text = engineText(text),
                                                         .type = questionType(type),
                                                         .cancelText = engineText(cancelText),
                                                         .action1Text = optionalEngineText(action1Text),
                                                         .action2Text = optionalEngineText(action2Text)}));
}

void DialogHandler::displayProgress(void* data, libvlc_dialog_id* dialog, const char* title, const char* text,
                                    bool isIndeterminate, float position, const char* cancelText)
{
    // Unlike in a question, a missing cancel text is accepted and passed on as an absent value.
    if (!data || !dialog || !title || !text)
        return;
    broadcasterOf(data).broadcast(DialogEvent::progress({.dialogId = dialogID(dialog),
                                                         .title = engineText(title),
                                                         .text = engineText(text),
                                                         .isIndeterminate = isIndeterminate,
                                                         .position = position,
                                                         .cancelText = optionalEngineText(cancelText)}));
}

void DialogHandler::cancel(void* data, libvlc_dialog_id* dialog)
{
    if (!data || !dialog)
        return;
    // Resolved once and kept, since the same id is broadcast first and then taken for the
    // dismissal. A null from take() means there is nothing left to dismiss.
    const DialogID cancelled = dialogID(dialog);
    broadcasterOf(data).broadcast(DialogEvent::cancel(cancelled));
    // The engine keeps a cancelled dialog until its host dismisses it.
    if (libvlc_dialog_id* unanswered = cancelled.take())
        libvlc_dialog_dismiss(unanswered);
}

void DialogHandler::updateProgress(void* data, libvlc_dialog_id* dialog, float position, const char* text)
{
    if (!data || !dialog || !text)
        return;
    broadcasterOf(data).broadcast(
        DialogEvent::progressUpdated({.dialogId = dialogID(dialog), .position = position, .text = engineText(text)}));
}

// Errors come without a dialog id, so there is nothing to answer or dismiss and the event carries
// only the two texts.
void DialogHandler::displayError(void* data, const char* title, const char* text)
{
    if (!data || !title || !text)
        return;
    broadcasterOf(data).broadcast(DialogEvent::error(engineText(title), engineText(text)));
}

} // namespace kordo
