// The meter tap's readings while nothing watches the meters: the latest traces and what the blocks did to
// the level are kept for the next read, so that no block wakes the GUI thread for nobody.
#pragma once

#include "ZIVOPlayer/Audio/MeterReading.h"

#include <QList>

#include <atomic>
#include <mutex>
#include <optional>

namespace zivo {

class MeterMailbox {
public:
    // What the blocks kept since the last take add up to.
    struct Kept {
        QList<float> left;
        QList<float> right;
        // The level these blocks leave when it starts at 0, and how many blocks they were.
        float levelFromSilence = 0;
        qsizetype blocks = 0;

        // The level these blocks leave when it starts at `level`: the same as each block's reading in turn.
        float levelAfter(float level) const;
    };

    // Whether readings go to the GUI thread one by one. Set on the GUI thread, read on the tap's.
    void setWatched(bool watched) { m_watched.store(watched, std::memory_order_relaxed); }
    bool watched() const { return m_watched.load(std::memory_order_relaxed); }

    // The tap's thread.
    void keep(MeterReading reading);
    // The GUI thread: what was kept since the last take or clear, if anything.
    std::optional<Kept> take();
    void clear();

private:
    std::atomic<bool> m_watched{false};
    std::mutex m_mutex;
    std::optional<Kept> m_kept;
};

} // namespace zivo
