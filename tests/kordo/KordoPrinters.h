// Readable failure messages for the wrapper's values in test output.
#pragma once

#include "Kordo/Base/VLCError.h"

#include <ostream>

namespace kordo {

inline void PrintTo(const VLCError& error, std::ostream* out)
{
    *out << "VLCError(" << static_cast<std::size_t>(error.errorCase()) << ", \"" << error.description() << "\")";
}

} // namespace kordo
