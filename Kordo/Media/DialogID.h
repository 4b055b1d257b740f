// The identity of one engine dialog. Every copy, and every event about the same live dialog, shares
// one state, so an answer through any of them uses the dialog up for all.
#pragma once

#include <vlc/vlc.h>

#include <memory>

namespace kordo {

class DialogIDStorage;

class DialogID {
public:
    // The dialog's engine pointer the first time, nothing once the dialog is used up.
    libvlc_dialog_id* take() const;

private:
    friend class DialogHandler;
    explicit DialogID(std::shared_ptr<DialogIDStorage> storage);

    std::shared_ptr<DialogIDStorage> m_storage;
};

} // namespace kordo
