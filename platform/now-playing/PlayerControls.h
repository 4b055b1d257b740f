// What the system's now-playing display offers besides the track: the player's settings it may change,
// and which commands would do something at this moment.
#pragma once

#include <QString>

namespace zivo::nowplaying {

// How the queue repeats: not at all, the track, or the whole queue.
enum class LoopStatus { none, track, playlist };

// As MPRIS names it: "None", "Track" or "Playlist".
inline QString loopStatusName(LoopStatus status)
{
    switch (status) {
    case LoopStatus::track:
        return QStringLiteral("Track");
    case LoopStatus::playlist:
        return QStringLiteral("Playlist");
    case LoopStatus::none:
        break;
    }
    return QStringLiteral("None");
}

struct PlayerControls {
    // 0 = silent, 1 = unity gain.
    double volume = 1;
    LoopStatus loopStatus = LoopStatus::none;
    bool shuffle = false;
    // The speeds the player plays at, 1 = normal.
    double minimumRate = 1;
    double maximumRate = 1;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;

    friend bool operator==(const PlayerControls&, const PlayerControls&) = default;
};

} // namespace zivo::nowplaying
