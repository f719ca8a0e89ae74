#pragma once

#include "numeric/extended.h"

#include <optional>
#include <string>

// Numbers to text and text to numbers, as the windows write them into labels and edit boxes.
// Texts are UTF-8; the separators are the user's locale's (set once at start-up).

struct NumberSeparators {
    std::string decimal = ".";
    std::string thousands = ",";
};

// The program-wide separators. The platform fills them from the user's locale at start-up.
NumberSeparators& number_separators();

// Fixed format: rounded to at most `precision` significant digits and at most `decimals`
// decimals; exactly `decimals` decimals, padded with zeros. A value with more than `precision`
// digits before the point is written in scientific form (1.2346E5).
std::string format_fixed(extended value, int precision, int decimals);

// As format_fixed, with thousands separators between groups of three digits.
std::string format_number(extended value, int precision, int decimals);

// General format: at most `precision` significant digits, no trailing zeros, no separator when
// no fraction remains (0.707106781186548, 2, 0.05); scientific form for exponents >= precision
// or values below 1e-5.
std::string format_general(extended value, int precision = 15);

// A number text as the edit boxes take it: blanks around it, an optional sign, digits with the
// decimal point written as "." or as the locale's separator, an optional exponent. Nothing else.
// Returns nothing for any other text, and for a value beyond the range of a double.
std::optional<double> text_to_float(const std::string& text);
// An optional sign and decimal digits within blanks, in the range of a 32-bit int.
std::optional<int> text_to_int(const std::string& text);

// The same, throwing EConvertError with the platform's messages
// ("'%s' is not a valid floating point value" / "'%s' is not a valid integer value").
double str_to_float(const std::string& text);
int str_to_int(const std::string& text);
