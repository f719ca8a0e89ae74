#include "numeric/convergence_order.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

// The slope of ln|error| against ln x: exact for a power law, whatever its constant and sign,
// the unusable points (x ≤ 0, an error of 0 or not finite) left out; none from fewer than two
// distinct usable x.
TEST(ObservedOrder, SlopeOfAPowerLaw) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> n;
    std::vector<double> first;
    std::vector<double> second;
    for (double x = 1; x <= 512; x *= 2) {
        n.push_back(x);
        first.push_back(-3.0 / x);             // error ∝ n^-1
        second.push_back(0.25 * x * x * 1e-6); // error ∝ dS^2
    }
    EXPECT_NEAR(*observed_order(n, first), -1.0, 1e-12);
    EXPECT_NEAR(*observed_order(n, second), 2.0, 1e-12);

    std::vector<double> x = n;
    std::vector<double> e = first;
    x.push_back(0);
    e.push_back(1);
    x.push_back(4);
    e.push_back(0);
    x.push_back(8);
    e.push_back(inf);
    EXPECT_NEAR(*observed_order(x, e), -1.0, 1e-12);

    EXPECT_FALSE(observed_order({1}, {0.5}).has_value());
    EXPECT_FALSE(observed_order({2, 2}, {0.5, 0.25}).has_value());
    EXPECT_FALSE(observed_order({1, 2}, {0, 0}).has_value());
}
