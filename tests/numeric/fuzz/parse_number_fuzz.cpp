// libFuzzer target for parse_number: any bytes must give one of the documented codes, the
// caller's default with every code but 0, a finite value with code 0, no floating-point fault,
// and the same answer from is_number_text. Built and run by run_fuzz.sh.

#include "numeric/parse_number.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
constexpr double fallback = -12345.678;

bool is_documented_code(int code) {
    switch (code) {
    case parse_code::read:
    case parse_code::bad_character:
    case parse_code::misplaced_sign:
    case parse_code::second_point:
    case parse_code::second_exponent:
    case parse_code::fractional_exponent:
    case parse_code::no_digits:
    case parse_code::empty:
    case parse_code::starts_with_nul:
    case parse_code::out_of_range:
        return true;
    default:
        return false;
    }
}

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Parses with the floating-point faults trapped, so an invalid operation, a division by zero
// or an overflow inside the parser stops the run with SIGFPE.
double parse_trapped(std::string_view text, int& code) {
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    const double value = parse_number(text, code, fallback);
    fedisableexcept(FE_ALL_EXCEPT);
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int code = -1;
    const double value = parse_trapped(text, code);
    require(is_documented_code(code));
    if (code == parse_code::read)
        require(std::isfinite(value));
    else
        require(same_bits(value, fallback));
    require(is_number_text(text) == (code == parse_code::read));

    // A NUL byte ends the scan: the text cut there reads the same.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos && nul > 0) {
        int cut_code = -1;
        const double cut_value = parse_trapped(text.substr(0, nul), cut_code);
        require(cut_code == code);
        require(same_bits(cut_value, value));
    }
    return 0;
}
