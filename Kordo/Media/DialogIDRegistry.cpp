/*
 * Keeps one live identity per engine pointer by running each map access on one serial queue. A
 * lookup hands out shared storage while the map holds only a weak reference, so the callers'
 * copies decide how long it lives. Entries leave through a take or through the clean-up a storage
 * queues as it ends.
 */
#include "Kordo/Media/DialogIDRegistry.h"

#include "Kordo/Media/DialogIDStorage.h"

#include "platform/base/WorkQueue.h"

#include <cstdint>
#include <unordered_map>

namespace kordo::dialogIDRegistry {

namespace {

struct Registry {
    zivo::base::WorkQueue queue{"kordo.dialog-id.registry"};
    // Touched only on `queue`.
    std::unordered_map<std::uintptr_t, std::weak_ptr<DialogIDStorage>> entries;
};

// Never destroyed: storages may end, and queue their clean-up, while the process exits.
Registry& registry()
{
    static Registry* const shared = new Registry;
    return *shared;
}

std::uintptr_t entryKey(libvlc_dialog_id* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

} // namespace

std::shared_ptr<DialogIDStorage> lookUpOrCreate(libvlc_dialog_id* pointer)
{
    Registry& shared = registry();
    std::shared_ptr<DialogIDStorage> storage;
    shared.queue.sync([&] {
        auto& entry = shared.entries[entryKey(pointer)];
        storage = entry.lock();
        // An expired entry whose clean-up is still queued is replaced here; that clean-up then
        // finds a live storage and leaves it.
        if (storage && storage->isUnanswered())
            return;
        storage = std::make_shared<DialogIDStorage>(pointer);
        entry = storage;
    });
    return storage;
}

libvlc_dialog_id* take(const std::shared_ptr<DialogIDStorage>& storage)
{
    Registry& shared = registry();
    libvlc_dialog_id* taken = nullptr;
    shared.queue.sync([&] {
        // Taking and erasing share one queue step, so no lookup runs between them.
        taken = storage->takePointer();
        if (!taken)
            return;
        const auto entry = shared.entries.find(entryKey(storage->key()));
        if (entry != shared.entries.end() && entry->second.lock() == storage)
            shared.entries.erase(entry);
    });
    return taken;
}

void forgetIfEnded(libvlc_dialog_id* key)
{
    Registry& shared = registry();
    // Not a blocking call: the last reference may drop inside a block on this queue, which would
    // then wait for itself.
    shared.queue.async([&shared, key] {
        const auto entry = shared.entries.find(entryKey(key));
        if (entry != shared.entries.end() && entry->second.expired())
            shared.entries.erase(entry);
    });
}

std::size_t entryCount()
{
    Registry& shared = registry();
    std::size_t count = 0;
    shared.queue.sync([&] { count = shared.entries.size(); });
    return count;
}

} // namespace kordo::dialogIDRegistry
