#pragma once

#include <optional>
#include <string_view>

// The double nearest to a decimal number, ties to even, whatever the user's locale: the value
// (-1)^negative * digits * 10^exponent, where digits is a run of decimal digits (leading zeros
// allowed, empty for 0). A number beyond the largest double gives nullopt; one below the
// smallest subnormal gives a zero of its sign.
//
// Reading typed numbers through this one correctly rounded conversion makes "2e3" exactly 2000
// and "1e308" exactly 1e308 however wide the extended type is.
std::optional<double> decimal_value(bool negative, std::string_view digits, long exponent);
