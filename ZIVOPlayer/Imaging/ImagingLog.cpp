/*
 * Defines the logging category; its QtWarningMsg threshold silences info messages by default.
 */
#include "ZIVOPlayer/Imaging/ImagingLog.h"

namespace zivo {

Q_LOGGING_CATEGORY(imagingLog, "zivo.imaging", QtWarningMsg)

} // namespace zivo
