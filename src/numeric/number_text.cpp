/*
 * Writes extended values as decimal text and reads typed text back into numbers. Output first
 * reduces a value to rounded decimal digits and a power of ten, then lays them out around the
 * decimal point or, when they do not fit, in scientific form. Input is trimmed and scanned
 * character by character, and counts only if the scan uses up the whole text; the throwing readers
 * wrap the optional ones. The writers and text_to_float share the separators in number_separators,
 * so changing those affects later calls in both directions.
 */
#include "numeric/number_text.h"

#include "numeric/decimal_text.h"
#include "numeric/errors.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A value as decimal digits: value = 0.d1d2d3... x 10^(exponent + 1), digits without trailing
// zeros; an empty digit string is zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Power of ten of the first digit: 1234.5 is "12345" with exponent 3, so exponent + 1 digits
    // stand before the point.
    int exponent = 0;
};

constexpr int max_digits = 18; // what the extended format carries

// The value with `significant` digits at most, halves rounded away from zero on the 18-digit
// decimal expansion of the value.
Decimal to_decimal(extended value, int significant) {
    Decimal d;
    const extended a = std::fabs(value);
    // A negative count means the first digit lies more than one place past the last one kept. For
    // 0.0004 at two decimals, format_positional asks for -4 + 1 + 2 = -1 digits and gets zero.
    if (a == 0 || significant < 0)
        return d;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", max_digits - 1, static_cast<long double>(a));
    // buffer: "d.ddd...de+XX"
    std::string digits;
    const char* p = buffer;
    // Collecting digits only skips the point, whatever character the C library's locale prints for
    // it.
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exponent = std::atoi(p + 1);
    if (significant < static_cast<int>(digits.size())) {
        // With `significant` 0 the first digit alone decides: 0.006 at two decimals rounds up to
        // 0.01, 0.004 drops to zero.
        const bool round_up = digits[significant] >= '5';
        digits.resize(significant);
        if (round_up) {
            int i = significant - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                // The carry ran past the first digit, so the number gains a place: 9.996 to three
                // digits goes from "999" to "000" to "100", and the exponent rises from 0 to 1.
                // With no digits kept, the pop leaves nothing and the "1" is put back.
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                if (digits.empty())
                    digits = "1";
                ++exponent;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    // Leaves before the sign is set, so -0.001 at two decimals gives "0.00" and not "-0.00".
    if (digits.empty())
        return d;
    d.negative = value < 0;
    d.digits = digits;
    d.exponent = exponent;
    return d;
}

// Needs at least one digit; both callers rule out zero first. Digits "123" with exponent -6 give
// "1.23E-6".
std::string scientific(const Decimal& d) {
    std::string text = d.negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1)
        text += number_separators().decimal + d.digits.substr(1);
    text += "E";
    if (d.exponent < 0)
        text += "-";
    text += std::to_string(std::abs(d.exponent));
    return text;
}

// Positions outside the stored digits read as zero, which fills both ends: the 0 after the point
// in 0.05 (position -1) and the trailing zeros of 1200, stored as "12".
char digit_at(const Decimal& d, int position) {
    // position counts from the first significant digit (0)
    if (position < 0 || position >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[position];
}

std::string whole_part(const Decimal& d, bool grouped) {
    if (d.digits.empty() || d.exponent < 0)
        return "0";
    std::string whole;
    for (int i = 0; i <= d.exponent; ++i) {
        // d.exponent + 1 - i digits are still to be written, so a separator goes in when that is a
        // multiple of three: 1234567 gets one at i = 1 and i = 4.
        if (grouped && i > 0 && (d.exponent + 1 - i) % 3 == 0)
            whole += number_separators().thousands;
        whole += digit_at(d, i);
    }
    return whole;
}

std::string special(extended value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string format_positional(extended value, int precision, int decimals, bool grouped) {
    if (!std::isfinite(value))
        return special(value);
    precision = std::clamp(precision, 1, max_digits);
    decimals = std::clamp(decimals, 0, max_digits);
    // digits before the point of the unrounded value decide how many places are kept
    Decimal probe = to_decimal(value, max_digits);
    if (probe.digits.empty())
        return decimals > 0 ? "0" + number_separators().decimal + std::string(decimals, '0') : "0";
    // For 1234.567 with precision 15 and two decimals this is min(15, 3 + 1 + 2) = 6 digits,
    // giving 1234.57.
    const int keep = std::min(precision, probe.exponent + 1 + decimals);
    const Decimal d = to_decimal(value, keep);
    // Tested on the rounded value, since a carry can add a digit: 99999.6 with precision 5 and no
    // decimals becomes 100000, six digits, and is written "1E5".
    if (!d.digits.empty() && d.exponent + 1 > precision)
        return scientific(d);
    std::string text = d.negative ? "-" : "";
    text += whole_part(d, grouped);
    if (decimals > 0) {
        text += number_separators().decimal;
        for (int j = 1; j <= decimals; ++j)
            text += d.digits.empty() ? '0' : digit_at(d, d.exponent + j);
    }
    return text;
}

// Strips control characters as well as spaces. The unsigned cast keeps UTF-8 bytes above 0x7F from
// comparing as negative and being cut off as blanks.
std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

NumberSeparators& number_separators() {
    // Built on the first call. Callers get a reference to the one shared object, so assigning
    // through it changes the separators for the whole program.
    static NumberSeparators separators;
    return separators;
}

std::string format_fixed(extended value, int precision, int decimals) {
    return format_positional(value, precision, decimals, false);
}

std::string format_number(extended value, int precision, int decimals) {
    return format_positional(value, precision, decimals, true);
}

std::string format_general(extended value, int precision) {
    if (!std::isfinite(value))
        return special(value);
    precision = std::clamp(precision, 1, max_digits);
    const Decimal d = to_decimal(value, precision);
    if (d.digits.empty())
        return "0";
    // The exponent is that of the rounded value: 999999.7 with precision 6 rounds to 1000000 and
    // is written "1E6".
    if (d.exponent >= precision || d.exponent < -5)
        return scientific(d);
    std::string text = d.negative ? "-" : "";
    text += whole_part(d, false);
    // 1.25 has 3 - 1 = 2 fraction digits and 0.05 has 1 - (-1) = 2, its leading zero included. For
    // 1200 the count is -2, so no point is written.
    const int fraction_digits = static_cast<int>(d.digits.size()) - (d.exponent + 1);
    if (fraction_digits > 0) {
        text += number_separators().decimal;
        for (int j = 1; j <= fraction_digits; ++j)
            text += digit_at(d, d.exponent + j);
    }
    return text;
}

std::optional<double> text_to_float(const std::string& text) {
    const std::string t = trimmed(text);
    const std::string& locale_point = number_separators().decimal;
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    std::string digits; // the mantissa's digits, whole and fraction
    long fraction_digits = 0;
    while (i < t.size() && is_digit(t[i]))
        digits += t[i++];
    if (i < t.size()) {
        std::size_t point_length = 0;
        // "." is accepted whatever the locale; the locale's own point may be several bytes long,
        // hence the compare.
        if (t[i] == '.')
            point_length = 1;
        else if (!locale_point.empty() && t.compare(i, locale_point.size(), locale_point) == 0)
            point_length = locale_point.size();
        if (point_length > 0) {
            i += point_length;
            while (i < t.size() && is_digit(t[i])) {
                digits += t[i++];
                ++fraction_digits;
            }
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." and "e5" do not.
    if (digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            exponent_negative = t[i++] == '-';
        int exponent_digits = 0;
        // An exponent past a million already makes any mantissa infinite or zero.
        constexpr long exponent_cap = 1000000;
        while (i < t.size() && is_digit(t[i])) {
            exponent = std::min(exponent * 10 + (t[i++] - '0'), exponent_cap);
            ++exponent_digits;
        }
        if (exponent_digits == 0)
            return std::nullopt;
        if (exponent_negative)
            exponent = -exponent;
    }
    if (i != t.size())
        return std::nullopt;
    // The digits are taken as one integer and the exponent makes up for the point: "1.25e3" is 125
    // x 10^(3 - 2).
    return decimal_value(negative, digits, exponent - fraction_digits);
}

std::optional<int> text_to_int(const std::string& text) {
    const std::string t = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return std::nullopt;
    long long value = 0;
    for (; i < t.size(); ++i) {
        if (!is_digit(t[i]))
            return std::nullopt;
        value = value * 10 + (t[i] - '0');
        // Allows one more than INT_MAX so that "-2147483648" gets through; the check after the
        // sign then refuses the positive 2147483648. Stopping here also keeps long inputs from
        // overflowing `value`.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

double str_to_float(const std::string& text) {
    if (auto value = text_to_float(text))
        return *value;
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

int str_to_int(const std::string& text) {
    if (auto value = text_to_int(text))
        return *value;
    throw EConvertError("'" + text + "' is not a valid integer value");
}
