#include "numeric/number_step.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Exact powers of ten as doubles (every one up to 1e22 is exact).
double power_of_ten(int k) {
    double p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// A number text taken apart: text[begin, end) is the number within its blanks.
struct NumberParts {
    std::size_t begin = 0;
    std::size_t end = 0;
    char sign = 0;                // '+', '-' or none
    std::size_t digits_begin = 0; // first whole digit (or the point when there is none)
    std::string whole;            // digits before the point
    std::string point;            // the point as written, empty when there is none
    std::string fraction;         // digits after the point
    std::size_t exponent_begin = std::string_view::npos; // the "e" or "E"
    long exponent = 0;
};

// The edit boxes' number grammar: blanks, an optional sign, digits with a decimal point, an
// optional signed exponent, blanks.
std::optional<NumberParts> take_apart(std::string_view t, std::string_view locale_point) {
    NumberParts n;
    std::size_t i = 0;
    while (i < t.size() && is_blank(t[i]))
        ++i;
    n.begin = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        n.sign = t[i++];
    n.digits_begin = i;
    while (i < t.size() && is_digit(t[i]))
        n.whole += t[i++];
    if (i < t.size()) {
        std::size_t point_length = 0;
        if (t[i] == '.')
            point_length = 1;
        else if (!locale_point.empty() && t.substr(i, locale_point.size()) == locale_point)
            point_length = locale_point.size();
        if (point_length > 0) {
            n.point = std::string(t.substr(i, point_length));
            i += point_length;
            while (i < t.size() && is_digit(t[i]))
                n.fraction += t[i++];
        }
    }
    if (n.whole.empty() && n.fraction.empty())
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        n.exponent_begin = i++;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            negative = t[i++] == '-';
        int count = 0;
        while (i < t.size() && is_digit(t[i])) {
            if (++count > 4)
                return std::nullopt; // far beyond any double: not a text to step
            n.exponent = n.exponent * 10 + (t[i++] - '0');
        }
        if (count == 0)
            return std::nullopt;
        if (negative)
            n.exponent = -n.exponent;
    }
    n.end = i;
    while (i < t.size() && is_blank(t[i]))
        ++i;
    if (i != t.size())
        return std::nullopt;
    return n;
}

// value = mantissa · 10^scale, one correctly rounded operation while the power is exact.
double scaled(double mantissa, long scale) {
    constexpr long exact = 22; // 10^22 is the largest power of ten a double holds exactly
    if (scale >= 0)
        return scale <= exact ? mantissa * power_of_ten(static_cast<int>(scale))
                              : mantissa * std::pow(10.0, static_cast<double>(scale));
    return -scale <= exact ? mantissa / power_of_ten(static_cast<int>(-scale))
                           : mantissa / std::pow(10.0, static_cast<double>(-scale));
}

// The mantissa (an integer of the text's digits) that writes `bound` exactly, if there is one.
std::optional<std::int64_t> mantissa_of(double bound, long scale, std::int64_t limit) {
    const double m = scaled(bound, -scale);
    if (!std::isfinite(m) || std::fabs(m) >= static_cast<double>(limit) || m != std::round(m))
        return std::nullopt;
    return static_cast<std::int64_t>(m);
}

} // namespace

std::optional<SteppedNumber> step_number(std::string_view text, int cursor, int units,
                                         const NumberRange& range, std::string_view locale_point) {
    const auto parts = take_apart(text, locale_point);
    if (!parts)
        return std::nullopt;
    const NumberParts& n = *parts;
    const std::string digits = n.whole + n.fraction;
    constexpr int max_digits = 17;
    if (digits.size() > max_digits)
        return std::nullopt;
    constexpr std::int64_t limit = 100000000000000000; // 10^17

    // Which digit: the nearest one left of the cursor within the mantissa; the first one with
    // none there; the last one when the cursor stands in the exponent.
    const std::size_t point_at = n.digits_begin + n.whole.size();
    const std::size_t fraction_at = point_at + n.point.size();
    const std::size_t mantissa_end = fraction_at + n.fraction.size();
    const std::size_t c = static_cast<std::size_t>(std::max(cursor, 0));
    std::size_t digit_index = 0; // index into `digits`
    if (c > mantissa_end) {
        digit_index = digits.size() - 1;
    } else if (c > fraction_at) {
        digit_index = n.whole.size() + (c - fraction_at) - 1;
    } else if (c > n.digits_begin && !n.whole.empty()) {
        digit_index = std::min(c, point_at) - n.digits_begin - 1;
    } else {
        digit_index = 0;
    }

    const auto fraction_digits = static_cast<long>(n.fraction.size());
    std::int64_t mantissa = 0;
    for (char d : digits)
        mantissa = mantissa * 10 + (d - '0');
    if (n.sign == '-')
        mantissa = -mantissa;
    std::int64_t weight = 1;
    for (std::size_t k = digit_index + 1; k < digits.size(); ++k)
        weight *= 10;
    std::int64_t stepped = mantissa + units * weight;
    if (stepped >= limit || stepped <= -limit)
        return std::nullopt;

    // value = stepped · 10^(exponent − fraction digits)
    const long scale = n.exponent - fraction_digits;
    const double value = scaled(static_cast<double>(stepped), scale);
    if (!range.contains(value)) {
        const bool above = !(range.max_open ? value < range.max : value <= range.max);
        const double bound = above ? range.max : range.min;
        const bool open = above ? range.max_open : range.min_open;
        const auto at_bound = std::isfinite(bound) && !open ? mantissa_of(bound, scale, limit)
                                                            : std::optional<std::int64_t>{};
        if (!at_bound || *at_bound == mantissa)
            return std::nullopt;
        stepped = *at_bound;
    }

    // Written back with at least the text's digits after the point and one before it (none
    // before it when the text had none and the whole part is 0).
    std::string written = std::to_string(stepped < 0 ? -stepped : stepped);
    if (written.size() < n.fraction.size() + 1)
        written.insert(0, n.fraction.size() + 1 - written.size(), '0');
    std::string whole = written.substr(0, written.size() - n.fraction.size());
    const std::string fraction = written.substr(whole.size());
    if (n.whole.empty() && whole == "0")
        whole.clear();
    std::string sign;
    if (stepped < 0)
        sign = "-";
    else if (n.sign == '+')
        sign = "+";

    std::string out(text.substr(0, n.begin));
    out += sign;
    const std::size_t new_point_at = out.size() + whole.size();
    out += whole;
    out += n.point;
    out += fraction;
    const std::size_t mantissa_end_out = out.size();
    out += text.substr(mantissa_end);

    // The cursor keeps its distance from the decimal point (from the end, in the exponent and
    // the blanks after it).
    long new_cursor = 0;
    if (c > mantissa_end)
        new_cursor = static_cast<long>(mantissa_end_out) + static_cast<long>(c - mantissa_end);
    else
        new_cursor =
            static_cast<long>(new_point_at) + static_cast<long>(c) - static_cast<long>(point_at);
    const long first = static_cast<long>(n.begin + sign.size());
    new_cursor = std::clamp(new_cursor, c <= n.begin ? static_cast<long>(c) : first,
                            static_cast<long>(out.size()));
    return SteppedNumber{out, static_cast<int>(new_cursor)};
}
