// Why Picture in Picture ended.
#pragma once

#include <QString>

namespace kordo {

enum class PiPStopReason {
    // The window was closed and nothing else explains it.
    userClosed,
    // The user asked for the video back in its own window.
    restoreRequested,
    // Picture in Picture failed to start.
    failure,
    // The player had reached the end of its media when the window closed.
    mediaEnded,
    // The program stopped it.
    unknown,
};

QString description(PiPStopReason reason);

} // namespace kordo
