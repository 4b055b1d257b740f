// Brings the engine's dialogs of one instance to any number of subscribers as typed events. One
// handler per instance holds the engine's dialog callbacks at a time; a handler made while another
// holds them is inert: its streams have ended from the start.
#pragma once

#include "Kordo/Base/Broadcaster.h"
#include "Kordo/Media/DialogEvent.h"
#include "Kordo/Base/EventStream.h"

#include <QUuid>

#include <memory>
#include <optional>

#include "engine-shim/shim_dialog.h"

namespace kordo {

class VLCInstance;

class DialogHandler {
public:
    explicit DialogHandler(std::shared_ptr<VLCInstance> instance);
    // Gives the registration back (the engine cancels the dialogs still shown) and ends every stream.
    ~DialogHandler();

    DialogHandler(const DialogHandler&) = delete;
    DialogHandler& operator=(const DialogHandler&) = delete;

    // The newest 16 events wait for a slow reader.
    EventStream<DialogEvent> events();

    const std::shared_ptr<VLCInstance>& instance() const { return m_instance; }
    // Present while this handler holds the instance's dialog registration.
    const std::optional<QUuid>& registrationToken() const { return m_registrationToken; }

private:
    static Broadcaster<DialogEvent>& broadcasterOf(void* data);
    static DialogID dialogID(libvlc_dialog_id* dialog);

    static void displayLogin(void* data, libvlc_dialog_id* dialog, const char* title, const char* text,
                             const char* defaultUsername, bool askStore);
    static void displayQuestion(void* data, libvlc_dialog_id* dialog, const char* title, const char* text,
                                libvlc_dialog_question_type type, const char* cancelText, const char* action1Text,
                                const char* action2Text);
    static void displayProgress(void* data, libvlc_dialog_id* dialog, const char* title, const char* text,
                                bool isIndeterminate, float position, const char* cancelText);
    static void cancel(void* data, libvlc_dialog_id* dialog);
    static void updateProgress(void* data, libvlc_dialog_id* dialog, float position, const char* text);
    static void displayError(void* data, const char* title, const char* text);

    static const shim_dialog_cbs engineCallbacks;

    std::shared_ptr<VLCInstance> m_instance;
    // Its address is the engine callbacks' context; the callbacks are gone before it is.
    Broadcaster<DialogEvent> m_broadcaster;
    std::optional<QUuid> m_registrationToken;
};

} // namespace kordo
