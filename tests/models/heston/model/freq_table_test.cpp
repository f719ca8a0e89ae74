#include "models/heston/model/freq_table.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Tfreq, ConstructionOrdersBoundsAndLimitsTheBinCount) {
    struct Case {
        double lower, upper, width;
        double lo, hi, bin_width;
        int last_bin;
    };
    // Expected by hand: (hi - lo) / 2000 is the narrowest width allowed.
    const Case cases[] = {
        {40, 140, 0.5, 40, 140, 0.5, 200},  // wide bins kept
        {140, 40, 0.5, 40, 140, 0.5, 200},  // bounds swapped
        {0, 1000, 0.1, 0, 1000, 0.5, 2000}, // 10000 bins asked, 2001 given
        {-1, 1, 0.3, -1, 1, 0.3, 6},        // 2 / 0.3 = 6.67
    };
    for (const Case& c : cases) {
        const Tfreq t(c.lower, c.upper, c.width);
        EXPECT_EQ(t.lo, c.lo);
        EXPECT_EQ(t.hi, c.hi);
        EXPECT_DOUBLE_EQ(t.bin_width, c.bin_width);
        EXPECT_EQ(t.last_bin(), c.last_bin);
        EXPECT_EQ(t.total, 0);
        EXPECT_FALSE(t.is_smoothed);
    }
}

TEST(Tfreq, AddCountsInsideTheRangeAndOutsideSeparately) {
    Tfreq t(0, 10, 1);
    for (double x : {-0.5, 0.0, 0.99, 1.0, 9.5, 10.0, 10.5, 1e300})
        t.add(x);
    EXPECT_EQ(t.total, 8);
    EXPECT_EQ(t.below, 1);
    EXPECT_EQ(t.above, 2);
    EXPECT_EQ(t.counts[0], 2);
    EXPECT_EQ(t.counts[1], 1);
    EXPECT_EQ(t.counts[9], 1);
    EXPECT_EQ(t.counts[10], 1); // a value equal to hi falls into the last index
    int inside = 0;
    for (int c : t.counts)
        inside += c;
    EXPECT_EQ(inside + t.below + t.above, t.total);

    t.smooth(0.5);
    t.clear();
    EXPECT_EQ(t.total + t.below + t.above + t.counts[0] + t.counts[10], 0);
    EXPECT_FALSE(t.is_smoothed);
}

TEST(Tfreq, ValuesOutsideTheRangeKeepTheirSumsAndSquares) {
    // Below 0: -0.5 and -2 (sum -2.5, squares 0.25 + 4 = 4.25); above 10: 10.5 and 12 (sum 22.5,
    // squares 110.25 + 144 = 254.25); the values inside add nothing to the sums.
    const double xs[] = {-0.5, 3.0, 10.5, -2.0, 10.0, 12.0};
    Tfreq one_by_one(0, 10, 1), at_once(0, 10, 1), handed_on(0, 10, 1);
    for (double x : xs)
        one_by_one.add(x);
    at_once.add_all(xs, 6);
    std::vector<double> outside;
    handed_on.add_all(xs, 6, outside);
    // add_all with a list leaves the sums to its caller and lists the values in order.
    EXPECT_EQ(outside, (std::vector<double>{-0.5, 10.5, -2.0, 12.0}));
    EXPECT_EQ(handed_on.below_sum + handed_on.above_sum, 0);
    for (double x : outside)
        handed_on.add_outside(x);
    for (const Tfreq* t : {&one_by_one, &at_once, &handed_on}) {
        EXPECT_EQ(t->below, 2);
        EXPECT_EQ(t->above, 2);
        EXPECT_EQ(t->below_sum, -2.5);
        EXPECT_EQ(t->below_sum_sq, 4.25);
        EXPECT_EQ(t->above_sum, 22.5);
        EXPECT_EQ(t->above_sum_sq, 254.25);
    }
    one_by_one.clear();
    EXPECT_EQ(one_by_one.below_sum + one_by_one.below_sum_sq + one_by_one.above_sum +
                  one_by_one.above_sum_sq,
              0);
}

TEST(Tfreq, SmoothingTwiceSpreadsASpikeBinomially) {
    // Each pass is the kernel (1/4, 1/2, 1/4); two passes give (1, 4, 6, 4, 1) / 16.
    Tfreq t(0, 20, 1);
    t.add(10.5);
    t.smooth(0.5);
    t.smooth(0.5);
    EXPECT_DOUBLE_EQ(t.smoothed[8], 0.0625);
    EXPECT_DOUBLE_EQ(t.smoothed[9], 0.25);
    EXPECT_DOUBLE_EQ(t.smoothed[10], 0.375);
    EXPECT_DOUBLE_EQ(t.smoothed[11], 0.25);
    EXPECT_DOUBLE_EQ(t.smoothed[12], 0.0625);
    EXPECT_EQ(t.counts[10], 1); // the counts themselves are never smoothed

    // The end bins keep their values; smooth(1) only copies the counts.
    Tfreq ends(0, 4, 1);
    ends.add(0.5);
    ends.add(4);
    ends.smooth(0.5);
    EXPECT_EQ(ends.smoothed[0], 1);
    EXPECT_EQ(ends.smoothed[4], 1);
    EXPECT_EQ(ends.smoothed[1], 0.25);
    ends.clear();
    ends.add(2.5);
    ends.smooth(1);
    EXPECT_EQ(ends.smoothed[1], 0);
    EXPECT_EQ(ends.smoothed[2], 1);
}

TEST(Tfreq, MomentsUseBinCentresOfTheValuesInsideTheRange) {
    // Centres 2.5 (twice) and 4.5 (once); the value below is left out.
    // mean = 19/6 / ... by hand: (2 * 2.5 + 4.5) / 3 = 9.5 / 3.
    Tfreq t(0, 10, 1);
    t.add(2.2);
    t.add(2.7);
    t.add(4.1);
    t.add(-3);
    t.calc_moments();
    const double m = 9.5 / 3;
    const double d1 = 2.5 - m, d2 = 4.5 - m;
    const double var = (2 * d1 * d1 + d2 * d2) / 3;
    EXPECT_NEAR(t.mean, m, 1e-12);
    EXPECT_NEAR(t.variance, var, 1e-12);
    EXPECT_NEAR(t.skew, (2 * d1 * d1 * d1 + d2 * d2 * d2) / 3 / std::pow(var, 1.5), 1e-12);
    EXPECT_NEAR(t.kurtosis, (2 * std::pow(d1, 4) + std::pow(d2, 4)) / 3 / (var * var), 1e-12);
}

TEST(Tfreq, ProbabilitiesAndOptionValuesAtBinCentres) {
    // Centres 0.5, 1.5, ..., one value in each of the bins 0..9, plus values outside.
    Tfreq t(0, 10, 1);
    for (int i = 0; i < 10; ++i)
        t.add(i + 0.25);
    t.add(-1);
    t.add(11);
    t.add(12);
    const double K = 6; // centres above: 6.5 .. 9.5
    EXPECT_NEAR(t.prob_above(K), 0.4, 1e-15);
    EXPECT_NEAR(t.prob_below(K), 0.6, 1e-15);
    EXPECT_NEAR(t.prob_above(K) + t.prob_below(K), 1, 1e-15);
    // A strike on a bin centre counts in neither side.
    EXPECT_NEAR(t.prob_above(5.5) + t.prob_below(5.5), 0.9, 1e-15);

    // r = 0: the mean of max(c - K, 0) = (0.5 + 1.5 + 2.5 + 3.5) / 10.
    EXPECT_NEAR(t.call_value(K, 0, 1), 0.8, 1e-15);
    // Put: (5.5 + 4.5 + ... + 0.5) / 10 = 18 / 10; both discounted by e^(-r tau).
    const double r = 0.05, tau = 0.25;
    EXPECT_NEAR(t.put_value(K, r, tau), 1.8 * std::exp(-r * tau), 1e-14);
    // Put-call parity on the binned distribution: C - P = e^(-r tau) (mean - K).
    t.calc_moments();
    EXPECT_NEAR(t.call_value(K, r, tau) - t.put_value(K, r, tau), std::exp(-r * tau) * (t.mean - K),
                1e-13);
}

TEST(Tfreq, EmptyOrSingleBinTablesReportInvalidOperation) {
    Tfreq empty(0, 10, 1);
    EXPECT_THROW(empty.calc_moments(), EInvalidOp);
    empty.add(-5); // only outside the range: P = 0
    EXPECT_THROW(empty.calc_moments(), EInvalidOp);
    EXPECT_THROW(empty.call_value(5, 0, 1), EInvalidOp);

    Tfreq spike(0, 10, 1);
    spike.add(3.3);
    spike.add(3.6);
    EXPECT_THROW(spike.calc_moments(), EInvalidOp); // zero variance in the skewness
    EXPECT_DOUBLE_EQ(spike.mean, 3.5);
    EXPECT_EQ(spike.variance, 0);
}
