#include "numeric/parse_number.h"

#include "numeric/decimal_text.h"
#include "numeric/extended.h"

#include <cfloat>
#include <optional>
#include <string>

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

// An exponent this large already lies far beyond the range of a double.
constexpr int exponent_cap = 1000000;

// The state of one scan: the mantissa's digits (whole and fraction, in order), how many of them
// follow the decimal point, and the exponent x. The value is the decimal number they spell,
// rounded once to the nearest double, so a typed number is read exactly.
struct Scan {
    std::string digits;
    long fraction_digits = 0;
    extended whole = 0; // the whole part, to refuse one beyond the largest double
    int x = 0;
    bool negative = false;
    bool percent = false;      // a "%" ended the number: the value is divided by 100
    bool seen = false;         // a digit or a decimal point has been read
    bool whole_part = true;    // no decimal point since the start or since the "e"
    bool mantissa_part = true; // no "e" yet
    bool too_large = false;    // a whole digit pushed the whole part beyond the largest double
};

void add_whole_digit(Scan& s, int d) {
    s.digits += static_cast<char>('0' + d);
    if (s.too_large || s.whole > (static_cast<extended>(DBL_MAX) - d) / 10)
        s.too_large = true;
    else
        s.whole = s.whole * 10 + d;
}

void add_fraction_digit(Scan& s, int d) {
    s.digits += static_cast<char>('0' + d);
    ++s.fraction_digits;
}

// The value of a finished scan, or out_of_range through code.
double value_of(const Scan& s, int& code) {
    const long exponent = (s.mantissa_part ? 0 : s.x) - s.fraction_digits - (s.percent ? 2 : 0);
    const std::optional<double> value =
        s.too_large ? std::nullopt : decimal_value(s.negative, s.digits, exponent);
    if (!value) {
        code = parse_code::out_of_range;
        return 0;
    }
    return *value;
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
            s.percent = true;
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
