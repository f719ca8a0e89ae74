#include "numeric/parse_number.h"

#include "numeric/checked_math.h"
#include "numeric/extended.h"

#include <cfloat>
#include <cmath>

namespace {
bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool is_sign_or_currency(unsigned char c) {
    return c == '+' || c == '-' || c == '$' || c == pound_byte || c == euro_byte;
}

bool is_exponent_mark(unsigned char c) {
    return c == 'e' || c == 'E';
}

bool is_allowed(unsigned char c) {
    return is_digit(c) || is_sign_or_currency(c) || is_exponent_mark(c) || c == '.' || c == ',' ||
           c == '%' || c == ' ';
}

// Fraction digits beyond this place value cannot change a double (its smallest subnormal is
// about 4.9e-324), so the divisor stops growing there instead of overflowing.
constexpr extended divisor_cap = 1e400L;
// An exponent this large already lies far beyond the range of extended powers of ten.
constexpr int exponent_cap = 1000000;

// The state of one scan: mantissa m, exponent x, and the place value q of the next fraction
// digit, m = sum of whole digits * 10^k + sum of fraction digits d / q.
struct Scan {
    double m = 0;
    int x = 0;
    extended q = 10;
    bool negative = false;
    bool seen = false;         // a digit or a decimal point has been read
    bool whole_part = true;    // no decimal point since the start or since the "e"
    bool mantissa_part = true; // no "e" yet
    bool too_large = false;    // a whole digit pushed m beyond the largest double
};

// m := m * 10 + d, computed in extended and stored back into the double.
void add_whole_digit(Scan& s, int d) {
    const extended next = static_cast<extended>(s.m) * 10 + d;
    if (next > DBL_MAX)
        s.too_large = true;
    else
        s.m = static_cast<double>(next);
}

// m := m + d / q, then q := 10 q.
void add_fraction_digit(Scan& s, int d) {
    s.m = static_cast<double>(static_cast<extended>(s.m) + d / s.q);
    if (s.q < divisor_cap)
        s.q *= 10;
}

// The value of a finished scan, or out_of_range through code. The mantissa is scaled by
// 10^x when an "e" was read.
double value_of(const Scan& s, int& code) {
    if (s.too_large) {
        code = parse_code::out_of_range;
        return 0;
    }
    const double m = s.negative ? -s.m : s.m;
    if (s.mantissa_part)
        return m;
    int status = 0;
    const extended scale = power_checked(10, s.x, status);
    if (m == 0)
        return m;
    // |m| * 10^x <= DBL_MAX, tested without forming a product that could overflow.
    if (status != 0 ||
        std::fabs(static_cast<extended>(m)) > static_cast<extended>(DBL_MAX) / scale) {
        code = parse_code::out_of_range;
        return 0;
    }
    return static_cast<double>(static_cast<extended>(m) * scale);
}
} // namespace

double parse_number(std::string_view text, int& error_code, double default_value) {
    error_code = parse_code::read;
    if (text.empty()) {
        error_code = parse_code::empty;
        return default_value;
    }
    if (text.front() == '\0') {
        error_code = parse_code::starts_with_nul;
        return default_value;
    }
    Scan s;
    auto fail = [&](int code) {
        error_code = code;
        return default_value;
    };
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\0')
            break;
        if (!is_allowed(c))
            return fail(parse_code::bad_character);
        if (s.seen && is_sign_or_currency(c))
            return fail(parse_code::misplaced_sign);
        if (c == '.' && !s.whole_part)
            return fail(parse_code::second_point);
        if (is_exponent_mark(c) && !s.mantissa_part)
            return fail(parse_code::second_exponent);

        if (c == '-') {
            s.negative = !s.negative;
        } else if (is_digit(c)) {
            const int d = c - '0';
            s.seen = true;
            if (s.whole_part && s.mantissa_part)
                add_whole_digit(s, d);
            else if (s.whole_part)
                s.x = s.x < exponent_cap ? s.x * 10 + d : s.x;
            else if (s.mantissa_part)
                add_fraction_digit(s, d);
            else
                return fail(parse_code::fractional_exponent);
        } else if (is_exponent_mark(c)) {
            s.mantissa_part = false;
            s.whole_part = true;
        } else if (c == '.') {
            s.whole_part = false;
            s.seen = true;
        } else if (c == ' ' && s.seen) {
            break;
        } else if (c == '%' && s.seen) {
            s.m = static_cast<double>(static_cast<extended>(s.m) / 100);
            break;
        }
        // "+", currency marks, "," and a space or "%" before the number are passed over.
    }
    if (!s.seen)
        return fail(parse_code::no_digits);
    int code = parse_code::read;
    const double value = value_of(s, code);
    if (code != parse_code::read)
        return fail(code);
    return value;
}

bool is_number_text(std::string_view text) {
    int code = 0;
    parse_number(text, code, 0);
    return code == parse_code::read;
}
