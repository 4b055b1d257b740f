// The shared state behind every copy of one DialogID: the engine's dialog until it is used up.
#pragma once

#include "Kordo/Base/Mutex.h"

#include <vlc/vlc.h>

namespace kordo {

class DialogIDStorage {
public:
    explicit DialogIDStorage(libvlc_dialog_id* key);
    // Lets the registry drop its entry once it names no live storage.
    ~DialogIDStorage();

    DialogIDStorage(const DialogIDStorage&) = delete;
    DialogIDStorage& operator=(const DialogIDStorage&) = delete;

    libvlc_dialog_id* key() const { return m_key; }
    bool isUnanswered() const;
    // The engine's dialog the first time, nothing after: whoever takes it answers the dialog.
    libvlc_dialog_id* takePointer();

private:
    libvlc_dialog_id* const m_key;
    Mutex<libvlc_dialog_id*> m_pointer;
};

} // namespace kordo
