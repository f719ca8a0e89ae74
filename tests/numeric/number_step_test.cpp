#include "numeric/number_step.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int at_end = -1;

struct StepCase {
    std::string text;
    int cursor; // at_end: after the last character
    int units;
    NumberRange range;
    std::string stepped; // empty: the step is not taken
    int new_cursor;      // at_end: after the last character of the stepped text
    std::string point = ".";
};

} // namespace

// The step rule: one unit of the digit left of the cursor, the digits after the point kept, the
// cursor's distance from the point kept, bounds respected.
TEST(NumberStep, StepsTheDigitLeftOfTheCursor) {
    const NumberRange positive = NumberRange::positive();
    const NumberRange any = NumberRange::any();
    const NumberRange unit = NumberRange::between(-1, 1);
    const StepCase cases[] = {
        {"0.2", at_end, +1, positive, "0.3", at_end},
        {"0.2", at_end, -1, positive, "0.1", at_end},
        {"100", at_end, +1, positive, "101", at_end},
        {"0.9", at_end, +1, positive, "1.0", at_end},
        {"0.05", at_end, -1, positive, "0.04", at_end},
        {"9", at_end, +1, positive, "10", at_end},
        {"10", at_end, -1, positive, "9", at_end},
        {"0.2", at_end, +10, positive, "1.2", at_end},
        {"+5", at_end, +1, any, "+6", at_end},
        // The exponent is kept; the cursor in it steps the mantissa's last digit.
        {"1e-3", at_end, +1, positive, "2e-3", at_end},
        {"1e-3", at_end, -1, NumberRange::at_least(0), "0e-3", at_end},
        {"2.5E4", 1, +1, positive, "3.5E4", 1},
        // Signs, where the box takes them.
        {"-0.5", at_end, +1, any, "-0.4", at_end},
        {"0.0", at_end, -1, any, "-0.1", at_end},
        {"0.1", at_end, -10, unit, "-0.9", at_end},
        {"-0.1", at_end, +1, any, "0.0", 3},
        // Bounds: a closed one stops the step there, an open one refuses it.
        {"0.95", at_end, +10, unit, "1.00", at_end},
        {"1.00", at_end, +1, unit, "", 0},
        {"0.3", at_end, -10, NumberRange::at_least(0), "0.0", at_end},
        {"0.3", at_end, -10, positive, "", 0},
        {"0.1", at_end, -1, positive, "", 0},
        {"1", at_end, -1, NumberRange::at_least(1), "", 0},
        {"0.35", at_end, +10, NumberRange::between(0, 0.4), "0.40", at_end},
        {"0.3", at_end, +10, NumberRange::between(0, 0.45), "", 0}, // 0.45 needs two decimals
        // Where the cursor stands.
        {"123.45", 1, +1, positive, "223.45", 1},
        {"123.45", 0, +1, positive, "223.45", 0},
        {"123.45", 3, +1, positive, "124.45", 3},
        {"123.45", 4, +1, positive, "124.45", 4},
        {"123.45", 5, +1, positive, "123.55", 5},
        {"99.5", 1, +1, positive, "109.5", 2},
        {".5", 0, +1, positive, ".6", 0},
        {" 0.2 ", at_end, +1, positive, " 0.3 ", at_end},
        {"0,2", at_end, +1, positive, "0,3", at_end, ","},
        // Not numbers: nothing steps.
        {"abc", at_end, +1, any, "", 0},
        {"", 0, +1, any, "", 0},
        {"1.2.3", at_end, +1, any, "", 0},
        {"5%", at_end, +1, any, "", 0},
        {"1e", at_end, +1, any, "", 0},
        {"-", at_end, +1, any, "", 0},
        {"123456789012345678", at_end, +1, any, "", 0},
    };
    for (const StepCase& c : cases) {
        const int cursor = c.cursor == at_end ? static_cast<int>(c.text.size()) : c.cursor;
        const auto stepped = step_number(c.text, cursor, c.units, c.range, c.point);
        SCOPED_TRACE("\"" + c.text + "\" cursor " + std::to_string(cursor) + " units " +
                     std::to_string(c.units));
        if (c.stepped.empty()) {
            EXPECT_FALSE(stepped.has_value()) << "stepped to \"" << stepped->text << "\"";
            continue;
        }
        ASSERT_TRUE(stepped.has_value());
        EXPECT_EQ(stepped->text, c.stepped);
        const int expected_cursor =
            c.new_cursor == at_end ? static_cast<int>(c.stepped.size()) : c.new_cursor;
        EXPECT_EQ(stepped->cursor, expected_cursor);
    }
}

// Stepping up n times and down n times returns the text it started from, with no drift of
// binary fractions (0.1 is never added as a double).
TEST(NumberStep, UpAndDownReturnExactly) {
    std::string text = "0.07";
    for (int i = 0; i < 1000; ++i)
        text = step_number(text, static_cast<int>(text.size()), +1, NumberRange::any())->text;
    EXPECT_EQ(text, "10.07");
    for (int i = 0; i < 1000; ++i)
        text = step_number(text, static_cast<int>(text.size()), -1, NumberRange::any())->text;
    EXPECT_EQ(text, "0.07");
}
