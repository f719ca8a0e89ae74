#pragma once

#include <limits>

// The arithmetic that the models describe as extended runs in the widest floating type the
// platform offers: the x87 80-bit format (64-bit mantissa) with GCC and clang on x86-64. On
// MSVC and on arm64 macOS long double is a plain double; the QUILLON_EXTENDED_AS_DOUBLE build
// reproduces that here so that the program is tested in both forms. Fields and arrays hold
// double either way. Ranges and error bounds come from extended_limits, never from literals of
// one format.
#if defined(QUILLON_EXTENDED_AS_DOUBLE)
using extended = double;
#else
using extended = long double;
#endif

using extended_limits = std::numeric_limits<extended>;

// True when extended carries more precision than the doubles that fields hold.
inline constexpr bool extended_is_wider =
    extended_limits::digits > std::numeric_limits<double>::digits;
