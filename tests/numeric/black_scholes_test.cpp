// Black-Scholes values against the textbook example (Hull, "Options, Futures, and Other
// Derivatives": S0 = K = 100, T = 1, r = 5 %, sigma = 20 % gives a call of 10.4506), values
// recomputed independently with mpmath at 30 digits from the same formulas, the parity
// identities, and central differences in S for the deltas and gammas.

#include "numeric/black_scholes.h"
#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using Option = BlackScholesOption;

double value(Option o, const BlackScholesInputs& in) {
    return static_cast<double>(black_scholes(o, in).value);
}
} // namespace

TEST(BlackScholes, TextbookExample) {
    const BlackScholesInputs in{100, 100, 101, 1, 0.05, 0.2};
    struct Case {
        Option option;
        double value, delta, gamma;
    };
    // Independent values: mpmath, 30 digits, d1 = 0.35, d2 = 0.15.
    // option              value             delta              gamma
    const Case cases[] = {
        {Option::call, 10.4505835722, 0.636830651176, 0.0187620173458},
        {Option::put, 5.57352602226, 0.636830651176 - 1, 0.0187620173458},
        {Option::binary_above, 0.532324815454, 0.0187620173458, -0.000328335303552},
    };
    for (const Case& c : cases) {
        const BlackScholesValue v = black_scholes(c.option, in);
        EXPECT_NEAR(static_cast<double>(v.value), c.value, 1e-9) << static_cast<int>(c.option);
        EXPECT_NEAR(static_cast<double>(v.delta), c.delta, 1e-11) << static_cast<int>(c.option);
        EXPECT_NEAR(static_cast<double>(v.gamma), c.gamma, 1e-12) << static_cast<int>(c.option);
    }
    EXPECT_NEAR(value(Option::call, in), 10.450584, 5e-7);
}

// Identities that hold for every market: call - put = S - K e^(-rT) (put-call parity), the two
// binaries add up to a riskless unit, and the band is the difference of two binaries above.
TEST(BlackScholes, ParityIdentities) {
    // S     K     L     T     r      sigma
    const BlackScholesInputs cases[] = {
        {100, 100, 110, 1, 0.05, 0.2},   {80, 120, 130, 0.25, 0.01, 0.6},
        {150, 90, 95, 3, -0.02, 0.1},    {100, 100, 101, 2, 0.05, 0.2},
        {1e-3, 50, 60, 0.5, 0.08, 1.5},  {100, 100, 140, 30, 0.03, 0.35},
        {100, 100, 120, 0.01, 0.05, 0.2}};
    for (const BlackScholesInputs& in : cases) {
        const double discount = std::exp(-in.r * in.T);
        const BlackScholesValue c = black_scholes(Option::call, in);
        const BlackScholesValue p = black_scholes(Option::put, in);
        EXPECT_NEAR(static_cast<double>(c.value - p.value), in.S - in.K * discount, 1e-10)
            << in.S << " " << in.K;
        EXPECT_NEAR(static_cast<double>(c.delta - p.delta), 1, 1e-14);
        EXPECT_NEAR(static_cast<double>(c.gamma - p.gamma), 0, 1e-14);

        EXPECT_NEAR(value(Option::binary_above, in) + value(Option::binary_below, in), discount,
                    1e-14);

        BlackScholesInputs upper = in;
        upper.K = in.L;
        EXPECT_NEAR(value(Option::binary_band, in),
                    value(Option::binary_above, in) - value(Option::binary_above, upper), 1e-15);
    }
}

// The deltas and gammas are the derivatives of the values: central differences with a step of
// 1e-3 S agree to the step's second order.
TEST(BlackScholes, GreeksAreTheDerivativesOfTheValue) {
    const Option options[] = {Option::call, Option::put, Option::binary_above, Option::binary_below,
                              Option::binary_band};
    const BlackScholesInputs markets[] = {{100, 100, 105, 1, 0.05, 0.2},
                                          {90, 110, 140, 0.5, 0.02, 0.4}};
    for (const BlackScholesInputs& in : markets)
        for (Option o : options) {
            const double h = 1e-3 * in.S;
            BlackScholesInputs up = in, down = in;
            up.S += h;
            down.S -= h;
            const BlackScholesValue v = black_scholes(o, in);
            const double V = static_cast<double>(v.value);
            const double Vu = value(o, up), Vd = value(o, down);
            EXPECT_NEAR(static_cast<double>(v.delta), (Vu - Vd) / (2 * h), 1e-6)
                << static_cast<int>(o);
            EXPECT_NEAR(static_cast<double>(v.gamma), (Vu - 2 * V + Vd) / (h * h), 1e-6)
                << static_cast<int>(o);
        }
}

// Without randomness (sigma = 0 or T = 0) the share ends at S e^(rT): the value is that payoff
// discounted. Here e^(rT) = e^0.05, so S e^(rT) = 105.127 against K = 103 and L = 104.
TEST(BlackScholes, DeterministicLimits) {
    const double discount = std::exp(-0.05);
    const BlackScholesInputs flat{100, 103, 104, 1, 0.05, 0};
    EXPECT_NEAR(value(Option::call, flat), 100 - 103 * discount, 1e-12);
    EXPECT_EQ(black_scholes(Option::call, flat).delta, 1);
    EXPECT_EQ(black_scholes(Option::call, flat).gamma, 0);
    EXPECT_EQ(value(Option::put, flat), 0);
    EXPECT_NEAR(value(Option::binary_above, flat), discount, 1e-15);
    EXPECT_EQ(value(Option::binary_band, flat), 0); // 105.127 lies above L = 104

    const BlackScholesInputs expiry{100, 95, 101, 0, 0.05, 0.2};
    EXPECT_EQ(value(Option::call, expiry), 5);
    EXPECT_EQ(value(Option::put, expiry), 0);
    EXPECT_EQ(value(Option::binary_band, expiry), 1);

    // A strike at or below 0 is always exercised.
    const BlackScholesInputs free_strike{100, 0, 10, 1, 0.05, 0.2};
    EXPECT_NEAR(value(Option::call, free_strike), 100, 1e-12);
    EXPECT_NEAR(value(Option::binary_above, free_strike), discount, 1e-15);
}

TEST(BlackScholes, RefusesWhatHasNoLognormalPrice) {
    EXPECT_THROW(black_scholes(Option::call, {0, 100, 101, 1, 0.05, 0.2}), EInvalidOp);
    EXPECT_THROW(black_scholes(Option::call, {-5, 100, 101, 1, 0.05, 0.2}), EInvalidOp);
    EXPECT_THROW(black_scholes(Option::put, {100, 100, 101, -1, 0.05, 0.2}), EInvalidOp);
    EXPECT_THROW(black_scholes(Option::call, {100, 100, 101, 1, 0.05, NAN}), EInvalidOp);
    EXPECT_THROW(black_scholes(Option::call, {100, 100, 101, 1, -1e6, 0.2}), EOverflow);
}
