// A list that its owner's thread changes while another thread takes snapshots of it, as the library's writer does
// when it starts to write: a snapshot is the list as it was between two changes, never one half made.
// The snapshot is a copy of its own, made by the thread that takes it a slice at a time under the lock, and taken
// again when a change comes between two slices: the owner's list is never shared with it, so the owner changes its
// list in place and never waits longer than one slice takes, however long the list.
#pragma once

#include "platform/base/LargePages.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

namespace zivo {

template <typename T>
class SnapshotList {
public:
    // Only on the owner's thread.
    const QList<T>& list() const { return m_list; }

    // Only on the owner's thread. No slice of a snapshot is copied while `change` runs.
    template <typename Change>
    decltype(auto) change(Change&& change)
    {
        const std::lock_guard lock(m_mutex);
        ++m_version;
        return std::forward<Change>(change)(m_list);
    }

    // From any thread.
    QList<T> snapshot() const
    {
        QList<T> copy;
        for (;;) {
            std::unique_lock lock(m_mutex);
            const std::uint64_t version = m_version;
            const qsizetype size = m_list.size();
            lock.unlock();
            copy.clear();
            copy.reserve(size);
            faultIn(copy);
            bool whole = true;
            for (qsizetype start = 0; whole && start < size; start += sliceSize) {
                lock.lock();
                whole = m_version == version;
                for (qsizetype index = start; whole && index < std::min(size, start + sliceSize); ++index)
                    copy.append(m_list.at(index));
                lock.unlock();
            }
            if (whole)
                return copy;
        }
    }

private:
    // Items copied under the lock at a time: a fraction of a millisecond.
    static constexpr qsizetype sliceSize = 256;

    // Touches the copy's storage before any slice goes in, backed by large pages where it is large: a page fault
    // while the lock is held would hold the owner up, and on some systems a small page's first touch takes a while.
    static void faultIn(QList<T>& copy)
    {
        const auto bytes = static_cast<std::size_t>(copy.capacity()) * sizeof(T);
        char* storage = reinterpret_cast<char*>(copy.data());
        base::adviseLargePages(storage, bytes);
        volatile char* touched = storage;
        for (std::size_t offset = 0; offset < bytes; offset += 4096)
            touched[offset] = 0;
    }

    mutable std::mutex m_mutex;
    QList<T> m_list;
    // Counts the changes, so that a snapshot sees one between its slices.
    std::uint64_t m_version = 0;
};

} // namespace zivo
