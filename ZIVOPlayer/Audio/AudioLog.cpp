/*
 * Defines the audio player's logging category, silent below warnings by default.
 */
#include "ZIVOPlayer/Audio/AudioLog.h"

namespace zivo {

Q_LOGGING_CATEGORY(audioLog, "zivo.audio", QtWarningMsg)

} // namespace zivo
