// The GStreamer media services' log, "zivo.gstreamer": what the discoverer makes of a file and what
// stops a pipeline. Info is off unless turned on (QT_LOGGING_RULES="zivo.*.info=true"); warnings are on.
#pragma once

#include <QLoggingCategory>

namespace zivo::media {

Q_DECLARE_LOGGING_CATEGORY(gstreamerLog)

} // namespace zivo::media
