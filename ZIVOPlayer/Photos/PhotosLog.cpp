/*
 * Defines the log category, with warnings as its lowest default level.
 */
#include "ZIVOPlayer/Photos/PhotosLog.h"

namespace zivo {

Q_LOGGING_CATEGORY(photosLog, "zivo.photos", QtWarningMsg)

} // namespace zivo
