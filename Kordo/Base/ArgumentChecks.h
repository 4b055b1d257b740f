// The one place where spans and machine-word integers are narrowed to the engine's 32- and 64-bit
// values: each check returns the narrowed value or an invalidInput error naming the argument.
// Milliseconds bound for the engine stay within what it can take as microseconds.
#pragma once

#include "Kordo/Base/Duration.h"
#include "Kordo/Base/VLCError.h"

#include <cstdint>
#include <expected>
#include <string_view>

namespace kordo {

std::expected<std::int64_t, VLCError> validatedMilliseconds(Duration value, std::string_view name);
std::expected<std::int64_t, VLCError> validatedNonNegativeMilliseconds(Duration value, std::string_view name);
std::expected<std::int32_t, VLCError> validatedInt32Milliseconds(Duration value, std::string_view name);
// Negative spans are allowed.
std::expected<std::int64_t, VLCError> validatedMicroseconds(Duration value, std::string_view name);

// The point at `fraction` of `duration` milliseconds, rounded half away from zero: 0 for a fraction
// that is not above 0 (NaN included), the whole duration from 1 on.
std::int64_t millisecondsAtFraction(double fraction, std::int64_t duration);

std::expected<std::uint32_t, VLCError> validatedUInt32(std::int64_t value, std::string_view name);
std::expected<std::int32_t, VLCError> validatedInt32(std::int64_t value, std::string_view name);
std::expected<std::int32_t, VLCError> validatedNonNegativeInt32(std::int64_t value, std::string_view name);

} // namespace kordo
