// Expected values are the worked examples of the helpers' behaviour or hand calculations.

#include "numeric/checked_math.h"
#include "numeric/colour.h"
#include "numeric/combinatorics.h"
#include "numeric/extended.h"
#include "numeric/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Combinatorics, FactorialAndBinomialCoefficients) {
    EXPECT_EQ(factorial(0), 1);
    EXPECT_EQ(factorial(5), 120);
    // Negative results are error codes, which no true factorial can equal: -1 for an argument out
    // of its domain, -2 for a result too large.
    EXPECT_EQ(factorial(-3), -1);
    // The largest factorial the extended format holds: 1754! ~ 1.98e4930 in the x87 format,
    // 170! ~ 7.26e306 where extended is a double; one more is refused.
    struct Largest {
        int n;
        double mantissa; // n! = mantissa * 10^exponent
        int exponent;
    };
    const Largest largest = extended_is_wider ? Largest{1754, 1.98, 4930} : Largest{170, 7.26, 306};
    const extended value = factorial(largest.n);
    EXPECT_TRUE(std::isfinite(value));
    // The division is done in the extended type because 1.98e4930 would not fit a double; only the
    // small quotient is narrowed.
    EXPECT_NEAR(static_cast<double>(value / std::pow(extended{10}, largest.exponent)),
                largest.mantissa, 0.01);
    EXPECT_EQ(factorial(largest.n + 1), -2);
    // Doubles just below 10 lie about 1.8e-15 apart, so after narrowing this tolerance accepts
    // nothing but 10 itself.
    EXPECT_NEAR(n_choose_r(5, 2), 10, 1e-15);
    EXPECT_EQ(n_choose_r(2, 5), -1);
    EXPECT_EQ(n_choose_r(-1, 0), -1);
    // The coefficient itself is only 970380600, yet the call is refused, because 1800 is past the
    // largest n whose factorial either format holds.
    EXPECT_EQ(n_choose_r(1800, 3), -2);
}

TEST(CheckedMath, PowersWithStatus) {
    struct Case {
        extended base, exponent, value;
        int status;
    };
    // base  exponent  value  status
    const Case cases[] = {
        {-2, 3, -8, 0}, {-2, -2, 0.25L, 0}, {-2, 0.5L, 0, 1},
        {0, 0, 0, 1},   {0, 2, 0, 0},       {10, 5000, 0, 1},
        {-3, 0, 1, 0},  {2, 10, 1024, 0},   {-2, 3.0000001L, -8, 0},
        {0, -1, 0, 1},
    };
    for (const Case& c : cases) {
        // Starting from -1, which is not a valid status, exposes a call that leaves the status
        // unset.
        int status = -1;
        const extended v = power_checked(c.base, c.exponent, status);
        EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.value), 1e-12)
            << c.base << "^" << c.exponent;
        EXPECT_EQ(status, c.status) << c.base << "^" << c.exponent;
    }
    int status = 0;
    // A huge whole exponent neither hangs nor faults.
    EXPECT_EQ(power_checked(-2, 2e9L, status), 0);
    EXPECT_EQ(status, 1);
}

TEST(CheckedMath, UncheckedPowerOfNegativeBaseTruncatesTheExponent) {
    EXPECT_EQ(power_unchecked(0, 0), 0);
    // The exponent 3.9 is cut to 3, giving -8, and 0.5 is cut to 0, giving 1, where power_checked
    // reports status 1 instead.
    EXPECT_EQ(power_unchecked(-2, 3.9L), -8);
    EXPECT_EQ(power_unchecked(-2, 0.5L), 1);
    EXPECT_NEAR(static_cast<double>(power_unchecked(2, 0.5L)), std::sqrt(2.0), 1e-15);
}

TEST(CheckedMath, LogarithmsAndExponentials) {
    int status = -1;
    EXPECT_EQ(ln_checked(0, status), 0);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(ln_checked(-1, status), 0);
    EXPECT_EQ(status, 2);
    EXPECT_NEAR(static_cast<double>(ln_checked(std::exp(1.0L), status)), 1, 1e-15);
    // The status held 2 from the call before, so a success has to write 0 and not merely leave it
    // alone.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(exp_checked(-20000, status), 0);
    EXPECT_EQ(status, 1);
    // On x87, e^11301 is about 10^4908 and would still fit, so the refusal comes from a limit in
    // the function that lies below the format's own.
    EXPECT_EQ(exp_checked(11301, status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_NEAR(static_cast<double>(log_base_checked(10, 1000, status)), 3, 1e-15);
    EXPECT_EQ(status, 0);
    // The logarithm of base 1 is 0, which would be the divisor, so this base is refused.
    EXPECT_EQ(log_base_checked(1, 5, status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(log_base_checked(10, -5, status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(scale_value(true, -3), 0);
    EXPECT_EQ(scale_value(false, -3), -3);
    EXPECT_EQ(sign_of(-0.5L), -1);
    EXPECT_EQ(sign_of(0), 0);
    EXPECT_EQ(max_real(2, 3), 3);
}

TEST(Rounding, ToIntegers) {
    struct Case {
        // The columns differ mainly on negative halves: for -2.5, round_to_int goes away from zero
        // to -3, while round_half_up goes towards positive infinity to -2.
        extended x;
        int to_int, half_up, floor, ceil;
    };
    // x      round_to_int  round_half_up  floor  ceil
    const Case cases[] = {
        {2.5L, 3, 3, 2, 3},      {-2.5L, -3, -2, -3, -2}, {-2, -2, -2, -2, -2},
        {-2.1L, -2, -2, -3, -2}, {2.1L, 2, 2, 2, 3},      {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(round_to_int(c.x), c.to_int) << static_cast<double>(c.x);
        EXPECT_EQ(round_half_up(c.x), c.half_up) << static_cast<double>(c.x);
        EXPECT_EQ(floor_to_int(c.x), c.floor) << static_cast<double>(c.x);
        EXPECT_EQ(ceil_to_int(c.x), c.ceil) << static_cast<double>(c.x);
    }
    // Values out of range are clamped to a round limit slightly inside that of a 32-bit int, with
    // the sign kept.
    EXPECT_EQ(round_to_int(3e9L), 2147000000);
    EXPECT_EQ(round_to_int(-3e9L), -2147000000);
    EXPECT_EQ(round_even(2.5L), 2);
    EXPECT_EQ(round_even(3.5L), 4);
    // The tolerance lies between the two distances tried: 0.0000009 from 3 passes and 0.000002
    // does not.
    EXPECT_TRUE(is_whole(3.0000009L));
    EXPECT_FALSE(is_whole(3.000002L));
}

TEST(Colour, ChannelsAndPalette) {
    // Red sits in the lowest byte, then green, then blue, so this colour is 1 + 512 + 196608 =
    // 197121.
    EXPECT_EQ(rgb(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(red_of(rgb(10, 20, 30)), 10);
    EXPECT_EQ(green_of(rgb(10, 20, 30)), 20);
    EXPECT_EQ(blue_of(rgb(10, 20, 30)), 30);
    struct Case {
        int index, r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 255},     {1, 0, 0, 0},      {2, 0, 0, 255},     {3, 0, 255, 0},
        {4, 255, 0, 0},     {5, 0, 255, 255},  {6, 255, 0, 255},   {7, 255, 255, 0},
        {8, 255, 255, 255}, {9, 125, 57, 114}, {10, 82, 234, 212}, {11, 39, 155, 54},
        {12, 252, 76, 152},
    };
    for (const Case& c : cases)
        EXPECT_EQ(palette_colour(c.index), rgb(c.r, c.g, c.b)) << "index " << c.index;
}
