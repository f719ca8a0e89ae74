#include "numeric/decimal_text.h"

#include <charconv>
#include <string>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <locale>
#include <sstream>
#endif

namespace {
// Beyond these decimal magnitudes a value is certainly infinite or zero as a double
// (DBL_MAX ~ 1.8e308, the smallest subnormal ~ 4.9e-324), so the text need not be built.
constexpr long overflow_magnitude = 310;
constexpr long underflow_magnitude = -330;

// Reads "digits e exponent" in the C locale; nullopt when the value is not a finite double
// (overflow or underflow alike).
std::optional<double> read_plain(const std::string& text) {
    double value = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
#else
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    if (in.fail())
        return std::nullopt;
#endif
    return value;
}
} // namespace

std::optional<double> decimal_value(bool negative, std::string_view digits, long exponent) {
    const std::size_t first = digits.find_first_not_of('0');
    const double zero = negative ? -0.0 : 0.0;
    if (first == std::string_view::npos)
        return zero;
    digits.remove_prefix(first);
    // The value lies in [10^(magnitude - 1), 10^magnitude).
    const long magnitude = static_cast<long>(digits.size()) + exponent;
    if (magnitude > overflow_magnitude)
        return std::nullopt;
    if (magnitude < underflow_magnitude)
        return zero;
    std::string text(digits);
    text += 'e';
    text += std::to_string(exponent);
    const std::optional<double> value = read_plain(text);
    if (!value)
        return magnitude > 0 ? std::nullopt : std::optional<double>(zero);
    return negative ? -*value : *value;
}
