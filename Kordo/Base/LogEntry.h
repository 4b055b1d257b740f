// One engine log message as log streams deliver it.
#pragma once

#include "Kordo/Base/LogLevel.h"

#include <QString>

namespace kordo {

struct LogEntry {
    LogLevel level = LogLevel::debug;
    QString message;
    // The engine module that logged the message; a null string when the engine names none.
    QString module;

    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

} // namespace kordo
