/*
 * Runs the scan over a terminal column on small hand-written price and probability arrays, with no
 * lattice behind them. The scan hands each point to a callback and returns sums and extents, from
 * which the mean is then taken; a separate check tells whether a column holds any probability.
 */
#include "models/binomial/model/terminal_distribution.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Three points: prices 127.69, 105.09, 86.49 with P = 1/4, 1/2, 1/4.
TEST(TerminalDistribution, GathersSumsAndExtentInOrder) {
    const double price[] = {127.69, 105.09, 86.49};
    const double p[] = {0.25, 0.5, 0.25};
    const double q[] = {0.4, 0.45, 0.15};
    std::vector<int> order;
    // The 2 is the last position, not the count, so three points are read; false keeps x as the
    // plain price.
    const TerminalSummary s = scan_terminal_points(
        price, p, q, 2, false, [&](const TerminalPoint& pt) { order.push_back(pt.j); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // 0.25 127.69 + 0.5 105.09 + 0.25 86.49 = 106.09
    EXPECT_NEAR(static_cast<double>(*weighted_mean(s.sum_px, s.sum_p)), 106.09, 1e-12);
    EXPECT_EQ(s.min_x, 86.49);
    EXPECT_EQ(s.max_x, 127.69);
    EXPECT_EQ(s.max_probability, 0.5);
    // Zero total weight gives an empty optional rather than a 0 / 0 fault.
    EXPECT_FALSE(weighted_mean(0, 0).has_value());
}

// The logarithm of a price of 0 or below faults at that point, after the earlier points.
TEST(TerminalDistribution, LogarithmOfANonPositivePriceFaults) {
    const double p[] = {0.5, 0.5};
    const double q[] = {0.5, 0.5};
    int seen = 0;
    const auto count = [&](const TerminalPoint&) { ++seen; };
    const double zero_price[] = {2, 0};
    // Price 2 reaches the callback before ln 0 throws, hence one point seen.
    EXPECT_THROW(scan_terminal_points(zero_price, p, q, 1, true, count), EZeroDivide);
    EXPECT_EQ(seen, 1);
    const double negative_price[] = {-1, 2};
    EXPECT_THROW(scan_terminal_points(negative_price, p, q, 1, true, count), EInvalidOp);
    // Without the logarithm any price is a point.
    EXPECT_NO_THROW(scan_terminal_points(zero_price, p, q, 1, false, count));
}

TEST(TerminalDistribution, EmptyTablesHaveNoProbabilityMass) {
    const double zeros[3] = {};
    // Mass in one of the two columns is enough, here 1 at position 2.
    const double some[3] = {0, 0, 1};
    EXPECT_FALSE(has_probability_mass(zeros, zeros, 2));
    EXPECT_TRUE(has_probability_mass(zeros, some, 2));
    // Only positions 0..n count.
    EXPECT_FALSE(has_probability_mass(some, some, 1));
}
