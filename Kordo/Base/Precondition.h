// Guards of the wrapper's own invariants. A broken one is a programming error that no input can
// cause, so the process stops rather than go on with corrupted state.
#pragma once

#include <QtGlobal>

#include <source_location>

namespace kordo {

inline void precondition(bool holds, const char* what, std::source_location where = std::source_location::current())
{
    if (!holds)
        qFatal("%s:%u: precondition failed: %s", where.file_name(), unsigned(where.line()), what);
}

} // namespace kordo
