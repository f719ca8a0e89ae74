// Closed-form bond prices against an independent computation: the affine bond price
// P = exp(ln A(T) - B(T) r0) with A and B integrated numerically from their Riccati equations
// (mpmath odefun, 25 digits):
//   Vasicek  B' = 1 - a B,                  (ln A)' = -a b B + sigma^2 B^2 / 2,
//   CIR      B' = 1 - a B - sigma^2 B^2 / 2, (ln A)' = -a b B,     A(0) = 1, B(0) = 0.
// The Monte Carlo mean of the stored paths is checked on hand-made paths.

#include "models/interest/model/bond_closed_form.h"
#include "models/interest/model/path_price_mean.h"
#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
double price(RateModel model, const BondClosedFormInputs& in) {
    const auto p = bond_closed_form(model, in);
    EXPECT_TRUE(p.has_value());
    return p ? static_cast<double>(*p) : NAN;
}
} // namespace

TEST(BondClosedForm, AgreesWithTheRiccatiEquationsAtSeveralMaturities) {
    struct Case {
        RateModel model;
        double a, b, sigma, r0, T, expected;
    };
    const RateModel V = RateModel::Vasicek, C = RateModel::CoxIngersollRoss;
    // model  a      b     sigma  r0    T   P (Riccati, mpmath)
    const Case cases[] = {
        {V, 0.1, 0.05, 0.02, 0.03, 1, 0.969567103936752},
        {V, 0.1, 0.05, 0.02, 0.03, 5, 0.847485276978983},
        {V, 0.1, 0.05, 0.02, 0.03, 10, 0.711800473928465},
        // The window's defaults: aT = 0.01 and 0.05 lie on the series side, 0.1 beyond it.
        {V, 0.01, 0.02, 0.02, 0.02, 1, 0.980263534210492},
        {V, 0.01, 0.02, 0.02, 0.02, 5, 0.912130685827351},
        {V, 0.01, 0.02, 0.02, 0.02, 10, 0.871004536802822},
        // Mean aversion (a < 0): the rate drifts away from b.
        {V, -0.05, 0.04, 0.015, 0.01, 1, 0.990843773371249},
        {V, -0.05, 0.04, 0.015, 0.01, 5, 0.976377555021908},
        {V, -0.05, 0.04, 0.015, 0.01, 10, 1.04577820072963},
        {C, 0.2, 0.05, 0.1, 0.04, 1, 0.959945858008057},
        {C, 0.2, 0.05, 0.1, 0.04, 5, 0.807285415329255},
        {C, 0.2, 0.05, 0.1, 0.04, 10, 0.645819489318119},
        {C, 0.01, 0.02, 0.02, 0.02, 1, 0.980199970379523},
        {C, 0.01, 0.02, 0.02, 0.02, 5, 0.9049824274492},
        {C, 0.01, 0.02, 0.02, 0.02, 10, 0.819737172830988},
    };
    for (const Case& c : cases) {
        const double p = price(c.model, {c.r0, c.a, c.b, c.sigma, c.T, 0});
        EXPECT_NEAR(p, c.expected, 1e-13)
            << "model " << static_cast<int>(c.model) << " a " << c.a << " T " << c.T;
    }
}

// Limits that have closed forms of their own.
TEST(BondClosedForm, Limits) {
    // Merton: -ln P = r0 T + a T^2 / 2 - sigma^2 T^3 / 6; at T = 10 with the window's defaults
    // 0.2 + 0.5 - 0.0666667 = 0.6333333.
    EXPECT_NEAR(price(RateModel::Merton, {0.02, 0.01, 0.02, 0.02, 10, 0}),
                std::exp(-0.2 - 0.5 + 0.0004 * 1000 / 6), 1e-15);
    // Vasicek without reversion is Merton without drift, whatever b is.
    for (double T : {0.5, 10.0, 40.0})
        EXPECT_NEAR(price(RateModel::Vasicek, {0.03, 0, 0.07, 0.02, T, 0}),
                    price(RateModel::Merton, {0.03, 0, 0.07, 0.02, T, 0}), 1e-15)
            << T;
    // The series and the exponentials meet continuously at aT = 0.05: either side lies within
    // rounding of the value there, 0.99446576465774527 (mpmath, 40 digits; the price's slope in
    // a, about -0.01, moves it by 1e-14 over the 1e-12 step).
    const double below = price(RateModel::Vasicek, {0.02, 0.05 - 1e-12, 0.02, 0.3, 1, 0});
    const double above = price(RateModel::Vasicek, {0.02, 0.05 + 1e-12, 0.02, 0.3, 1, 0});
    EXPECT_NEAR(below, 0.99446576465774527, 2e-14);
    EXPECT_NEAR(above, 0.99446576465774527, 2e-14);
    // CIR without noise follows its mean like Vasicek without noise: exp(-(b T + (r0 - b) B)).
    const double B = (1 - std::exp(-0.5)) / 0.1;
    EXPECT_NEAR(price(RateModel::CoxIngersollRoss, {0.06, 0.1, 0.03, 0, 5, 0}),
                std::exp(-(0.03 * 5 + 0.03 * B)), 1e-15);
    // A constant shift s of the discount rate multiplies the price by e^(sT).
    EXPECT_NEAR(price(RateModel::Vasicek, {0.02, 0.1, 0.05, 0.02, 10, 0.003}),
                std::exp(0.03) * price(RateModel::Vasicek, {0.02, 0.1, 0.05, 0.02, 10, 0}), 1e-15);
    // Paid now: 1.
    EXPECT_EQ(price(RateModel::CoxIngersollRoss, {0.02, 0.01, 0.02, 0.02, 0, 0}), 1);
}

// Cox-Ingersoll-Ross for small sigma: as sigma -> 0 the price tends to the noiseless
// exp(-(b T + (r0 - b)(1 - e^(-aT)) / a)), and every sigma on the way keeps 12 digits, also in
// the build where extended is a double. Expected values: the closed form
// A = (2h e^((a + h) T / 2) / (2h + (a + h)(e^(hT) - 1)))^(2ab / sigma^2),
// B = 2 (e^(hT) - 1) / (2h + (a + h)(e^(hT) - 1)), P = A e^(-B r0), worked in mpmath at 80
// digits from the same double inputs (the noiseless limit at sigma = 0), which leaves more than
// 50 digits after the cancellation of the bracket. Around sigma = 1e-7 a switch to the limit
// once made the price jump by 2e-5 relative.
TEST(BondClosedForm, CoxIngersollRossKeepsItsDigitsAsSigmaVanishes) {
    struct Case {
        double r0, a, b, sigma, T, expected;
    };
    // r0    a      b     sigma         T   P (mpmath, 80 digits)
    const Case cases[] = {
        {0.03, 5, 0.1, 3e-4, 10, 0.373065975009085318},
        {0.03, 5, 0.1, 1e-4, 10, 0.373065974438443606},
        {0.03, 5, 0.1, 1e-5, 10, 0.373065974367826693},
        {0.03, 5, 0.1, 1e-6, 10, 0.373065974367120524},
        {0.03, 5, 0.1, 3e-7, 10, 0.373065974367114033},
        {0.03, 5, 0.1, 2e-7, 10, 0.373065974367113677},
        {0.03, 5, 0.1, 1.0000001e-7, 10, 0.373065974367113463},
        {0.03, 5, 0.1, 0.9999999e-7, 10, 0.373065974367113463},
        {0.03, 5, 0.1, 3e-8, 10, 0.373065974367113398},
        {0.03, 5, 0.1, 1e-9, 10, 0.373065974367113391},
        {0.03, 5, 0.1, 0, 10, 0.373065974367113391},
        {0.03, 20, 0.1, 3e-4, 30, 0.0499616284258270433},
        {0.03, 20, 0.1, 1e-4, 30, 0.0499616284108935126},
        {0.03, 20, 0.1, 1e-5, 30, 0.0499616284090454881},
        {0.03, 20, 0.1, 1e-6, 30, 0.0499616284090270079},
        {0.03, 20, 0.1, 3e-7, 30, 0.049961628409026838},
        {0.03, 20, 0.1, 1.5e-7, 30, 0.0499616284090268254},
        {0.03, 20, 0.1, 1.0000001e-7, 30, 0.0499616284090268231},
        {0.03, 20, 0.1, 0.9999999e-7, 30, 0.0499616284090268231},
        {0.03, 20, 0.1, 3e-8, 30, 0.0499616284090268214},
        {0.03, 20, 0.1, 1e-9, 30, 0.0499616284090268212},
        {0.03, 20, 0.1, 0, 30, 0.0499616284090268212},
        {0.02, 0.01, 0.02, 1e-9, 10, 0.818730753077981858},
        // No reversion: 2ab / sigma^2 = 0, so A = 1; with no noise either, e^(-r0 T).
        {0.03, 0, 0.1, 0.02, 10, 0.742289558392575201},
        {0.03, 0, 0.1, 0, 10, 0.740818220681717874},
        // Mean aversion, a < 0, down to no noise.
        {0.01, -0.05, 0.04, 0.015, 10, 0.989627516847302498},
        {0.01, -0.05, 0.04, 1e-8, 10, 0.989290521634361549},
        {0.01, -0.05, 0.04, 0, 10, 0.989290521634361398},
        // Noise far above the reversion.
        {0.05, 1, 0.05, 2, 10, 0.767310778723396013},
    };
    for (const Case& c : cases) {
        const double p = price(RateModel::CoxIngersollRoss, {c.r0, c.a, c.b, c.sigma, c.T, 0});
        EXPECT_NEAR(p, c.expected, 1e-12 * c.expected)
            << "a " << c.a << " sigma " << c.sigma << " T " << c.T;
    }
}

TEST(BondClosedForm, ModelsWithoutOneAndRefusals) {
    EXPECT_FALSE(bond_closed_form(RateModel::RendlemanBartter, {}).has_value());
    EXPECT_FALSE(bond_closed_form(RateModel::HullWhite, {}).has_value());
    EXPECT_THROW(bond_closed_form(RateModel::CoxIngersollRoss, {-0.01, 0.1, 0.05, 0.02, 1, 0}),
                 EInvalidOp);
    EXPECT_THROW(bond_closed_form(RateModel::Vasicek, {0.02, 0.1, 0.05, 0.02, -1, 0}), EInvalidOp);
    EXPECT_THROW(bond_closed_form(RateModel::Merton, {-1e6, 0, 0, 0, 10, 0}), EOverflow);
}

// Three flat paths at 2, 3 and 4 % over ten steps of 0.1 year price 100 paid at the end at
// 100 e^(-r): 98.0198673, 97.0445534, 96.0789439 (mean 97.0477882, sample sd 0.9704658,
// standard error 0.5602987).
TEST(PathPriceMean, MeanAndStandardErrorOfTheDiscountedPrices) {
    auto store = std::make_unique<RateStore>();
    const double rates[] = {0.02, 0.03, 0.04};
    for (int k = 1; k <= 3; ++k)
        store->rates(k).fill(rates[k - 1]);
    const ColumnRange range{5, 15};

    EXPECT_FALSE(path_price_mean(*store, range, 0.1, 0, 100).has_value());

    store->sim_count = 1;
    const auto one = path_price_mean(*store, range, 0.1, 0, 100);
    ASSERT_TRUE(one.has_value());
    EXPECT_NEAR(one->mean, 100 * std::exp(-0.02), 1e-12);
    EXPECT_FALSE(one->standard_error.has_value());

    store->sim_count = 3;
    const auto three = path_price_mean(*store, range, 0.1, 0, 100);
    ASSERT_TRUE(three.has_value());
    const double p[] = {100 * std::exp(-0.02), 100 * std::exp(-0.03), 100 * std::exp(-0.04)};
    const double mean = (p[0] + p[1] + p[2]) / 3;
    const double var = ((p[0] - mean) * (p[0] - mean) + (p[1] - mean) * (p[1] - mean) +
                        (p[2] - mean) * (p[2] - mean)) /
                       2;
    EXPECT_NEAR(three->mean, mean, 1e-12);
    EXPECT_NEAR(three->mean, 97.0477882, 1e-7);
    EXPECT_EQ(three->count, 3);
    ASSERT_TRUE(three->standard_error.has_value());
    EXPECT_NEAR(*three->standard_error, std::sqrt(var / 3), 1e-12);
    EXPECT_NEAR(*three->standard_error, 0.5602987, 1e-7);

    // A shift s = 0.01 discounts at r - s: every price, and so the mean, grows by e^(10 * 0.1 s).
    const auto shifted = path_price_mean(*store, range, 0.1, 0.01, 100);
    EXPECT_NEAR(shifted->mean, mean * std::exp(0.01), 1e-11);
}

// Kept row sums give the same mean as reading every row, also after a row is written again
// (and counted) and after the range changes.
TEST(PathPriceMean, KeptSumsFollowWritesAndRanges) {
    auto store = std::make_unique<RateStore>();
    store->sim_count = 3;
    for (int k = 1; k <= 3; ++k)
        store->rates(k).fill(0.01 * k);
    RateSums sums;
    const auto both = [&](ColumnRange range) {
        const auto kept = path_price_mean(*store, range, 0.1, 0, 100, &sums);
        const auto read = path_price_mean(*store, range, 0.1, 0, 100);
        EXPECT_EQ(kept->mean, read->mean);
        return kept->mean;
    };
    const double before = both({5, 15});
    store->rates(2).fill(0.05);
    store->rates_written(2);
    EXPECT_NE(both({5, 15}), before);
    both({0, 40});
}
