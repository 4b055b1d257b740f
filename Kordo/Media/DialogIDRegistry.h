// The process-wide map from the engine's dialog pointers to their identities, touched only on the
// serial queue "kordo.dialog-id.registry". An engine pointer reused for a later dialog gets a fresh
// identity once the earlier dialog is used up.
#pragma once

#include <vlc/vlc.h>

#include <cstddef>
#include <memory>

namespace kordo {

class DialogIDStorage;

namespace dialogIDRegistry {

// The live, unanswered identity of `pointer`, made and entered when there is none.
std::shared_ptr<DialogIDStorage> lookUpOrCreate(libvlc_dialog_id* pointer);
// Uses the dialog up: its pointer the first time, nothing after; the registry forgets it at once.
libvlc_dialog_id* take(const std::shared_ptr<DialogIDStorage>& storage);
// Queued when a storage ends: drops the entry of `key` unless a newer live storage holds it.
void forgetIfEnded(libvlc_dialog_id* key);
// Entries held, after every change queued before the call.
std::size_t entryCount();

} // namespace dialogIDRegistry

} // namespace kordo
