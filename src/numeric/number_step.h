#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The values a number box accepts, as far as a step of its text can keep to them.
struct NumberRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    // An open bound is itself refused: σ > 0 is {0, inf, true}.
    bool min_open = false;
    bool max_open = false;

    // > 0
    static NumberRange positive() { return {0, std::numeric_limits<double>::infinity(), true}; }
    // ≥ min
    static NumberRange at_least(double min) {
        return {min, std::numeric_limits<double>::infinity()};
    }
    // min ≤ x ≤ max
    static NumberRange between(double min, double max) { return {min, max}; }
    // Any value.
    static NumberRange any() { return {}; }

    bool contains(double x) const {
        return (min_open ? x > min : x >= min) && (max_open ? x < max : x <= max);
    }
};

// A stepped number text and where its text cursor now stands.
struct SteppedNumber {
    std::string text;
    int cursor = 0;
};

// Steps the number written in `text` by `units` (±1, ±10) units of the digit just left of the
// text cursor at `cursor` (0 = before the first character). With nothing but a sign left of the
// cursor the first digit is stepped, and with the cursor in the exponent the mantissa's last one.
//
// The text is what an edit box takes as a number: blanks around it, an optional sign, digits with
// "." or `locale_point` as the decimal point, an optional exponent ("e-3", "E5"). The result keeps
// the digits after the point ("0.9" up gives "1.0"), the point's spelling, the exponent and the
// blanks, and the cursor keeps its place relative to the decimal point.
//
// A result outside `range` stops at the bound it passed when that bound is closed and can be
// written with the text's digits ("0.95" up by ten hundredths in [-1, 1] gives "1.00"); else the
// step is not taken. Nothing is returned for a step not taken, for a text that is not such a
// number, and for one with more than 17 digits.
std::optional<SteppedNumber> step_number(std::string_view text, int cursor, int units,
                                         const NumberRange& range,
                                         std::string_view locale_point = ".");
