#pragma once

#include <string_view>

// Reading a number typed in a free style: leading spaces, signs and currency marks ("+", "-",
// "$", "£", "€") before the digits, thousands commas anywhere, a decimal point, an unsigned
// decimal exponent after "e" or "E", and a trailing "%" that divides by 100. The scan stops at a
// space or "%" after the number and at a NUL byte; whatever follows is not looked at.
//
// The text is Windows-1252 bytes: "£" is the byte 0xA3 and "€" the byte 0x80.
//
// parse_number never faults on its input. It sets error_code and returns the value read when
// the code is 0, and default_value for every other code.

namespace parse_code {
inline constexpr int read = 0;
// A byte that is not a digit, sign, currency mark, "E", "e", ".", ",", "%" or space.
inline constexpr int bad_character = 1;
// A sign or currency mark after the first digit or decimal point (a sign after "e" included:
// the exponent is unsigned).
inline constexpr int misplaced_sign = 2;
// A second decimal point in the mantissa, or in the exponent.
inline constexpr int second_point = 3;
inline constexpr int second_exponent = 4;
// A digit after a decimal point in the exponent.
inline constexpr int fractional_exponent = 5;
// Neither a digit nor a decimal point.
inline constexpr int no_digits = 7;
inline constexpr int empty = 8;
inline constexpr int starts_with_nul = 9;
// A well-formed number whose value lies beyond the range of a double (many digits or a large
// exponent); it is refused rather than read as infinity.
inline constexpr int out_of_range = 10;
} // namespace parse_code

inline constexpr unsigned char pound_byte = 0xA3; // "£" in Windows-1252
inline constexpr unsigned char euro_byte = 0x80;  // "€" in Windows-1252

double parse_number(std::string_view text, int& error_code, double default_value);

// True exactly when parse_number reads the text with code 0.
bool is_number_text(std::string_view text);
