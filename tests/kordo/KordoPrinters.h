// Readable failure messages for the wrapper's values in test output.
#pragma once

#include "Kordo/Base/Duration.h"
#include "Kordo/Base/VLCError.h"
#include "Kordo/Player/Chapter.h"
#include "Kordo/Player/Title.h"

#include <QString>

#include <expected>
#include <optional>
#include <ostream>

namespace kordo {

// GoogleTest finds PrintTo through the namespace of the printed type, so these overloads have to
// stay in this one. The error case is printed as its number.
inline void PrintTo(const VLCError& error, std::ostream* out)
{
    *out << "VLCError(" << static_cast<std::size_t>(error.errorCase()) << ", \"" << error.description() << "\")";
}

// Found through VLCError, the template argument, since std::expected itself lives in std.
inline void PrintTo(const std::expected<void, VLCError>& result, std::ostream* out)
{
    // error() may only be read when the result holds no value.
    if (result)
        *out << "success";
    else
        PrintTo(result.error(), out);
}

inline void PrintTo(const Duration& duration, std::ostream* out)
{
    *out << duration.seconds() << " s " << duration.attoseconds() << " as";
}

inline std::ostream& operator<<(std::ostream& out, const std::optional<QString>& name)
{
    // A missing name prints as nil without quotes, which tells it from an empty one, printed as
    // "". The printers below stream names through this operator, so it has to be declared ahead of
    // them.
    return name ? out << '"' << name->toStdString() << '"' : out << "nil";
}

inline void PrintTo(const Title& title, std::ostream* out)
{
    *out << "Title(" << title.index << ", ";
    PrintTo(title.duration, out);
    *out << ", " << title.name << ", menu " << title.isMenu << ", interactive " << title.isInteractive << ")";
}

inline void PrintTo(const Chapter& chapter, std::ostream* out)
{
    *out << "Chapter(" << chapter.index << ", at ";
    PrintTo(chapter.timeOffset, out);
    *out << ", for ";
    PrintTo(chapter.duration, out);
    *out << ", " << chapter.name << ")";
}

} // namespace kordo
