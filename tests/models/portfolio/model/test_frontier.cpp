// The local search against the long-only efficient frontier computed independently.

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/portfolio.h"
#include "models/portfolio/model/portfolio_list.h"
#include "models/portfolio/model/portfolio_search.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Vec = std::array<double, 3>;

const Vec means = {6, 10, 14};
const Vec sds = {8, 15, 25};
const double rho = 0.2;

double cov(int i, int j) {
    return (i == j ? 1 : rho) * sds[i] * sds[j];
}

double quad(const Vec& x, const Vec& y) {
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s += x[i] * cov(i, j) * y[j];
    return s;
}

// The smallest sd of a long-only portfolio of mean m (6 <= m <= 14). With t = w3, the budget
// w1 + w2 + w3 = 1 and the mean 6 w1 + 10 w2 + 14 w3 = m leave the segment
//   w2 = (m - 6 - 8t) / 4,  w1 = 1 - t - w2,
// so w(t) = a + b t with a = (1 - (m - 6)/4, (m - 6)/4, 0) and b = (1, -2, 1). The variance
// a'Ca + 2t a'Cb + t^2 b'Cb is a parabola in t, least at t* = -a'Cb / b'Cb, clamped to the t
// that keep every weight non-negative: w2 >= 0 gives t <= (m - 6)/8, w1 >= 0 gives
// t >= (m - 10)/4, and t >= 0.
double frontier_sd(double m) {
    const double c = (m - 6) / 4;
    const Vec a = {1 - c, c, 0};
    const Vec b = {1, -2, 1};
    const double lo = std::max(0.0, (m - 10) / 4);
    const double hi = (m - 6) / 8;
    const double t = std::clamp(-quad(a, b) / quad(b, b), lo, hi);
    const Vec w = {a[0] + b[0] * t, a[1] + b[1] * t, a[2] + b[2] * t};
    return std::sqrt(quad(w, w));
}

TEST(Frontier, IndependentFrontierMeetsTheAssetsAtItsEnds) {
    // Only one long-only portfolio has mean 6 (all in asset 1) or 14 (all in asset 3).
    EXPECT_NEAR(frontier_sd(6), 8, 1e-12);
    EXPECT_NEAR(frontier_sd(14), 25, 1e-12);
    // Between them the frontier is no riskier than the straight mix of the two end assets.
    EXPECT_LT(frontier_sd(10), std::sqrt(quad({0.5, 0, 0.5}, {0.5, 0, 0.5})));
}

TEST(Frontier, Evolve2BringsRandomPortfoliosWithinOnePercent) {
    AssetTable t;
    for (int i = 0; i < 3; ++i)
        t.add_asset(sds[i], means[i]);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            if (i != j)
                t.asset_cov[i][j] = cov(i - 1, j - 1);

    reset_random_seed_for_tests();
    PortfolioList list;
    auto calc = [&](Tportfolio& q) { calc_mean_var(q, t, 5); };
    for (int k = 0; k < 40; ++k) {
        auto p = list.append(0, 0, 0);
        random_weights(*p, 3, 0);
        calc(*p);
    }
    Tportfolio trial;
    // Each step shifts a weight by at most 0.0005 and only improving trials are kept, so a
    // random start some 0.2 of weight away from the frontier needs tens of thousands of steps
    // (measured: the worst of these 40 is 15 % off after 4000 steps and within 1 % by 40000).
    for (int step = 0; step < 50000; ++step)
        evolve2_step(list, trial, calc);

    for (int k = 1; k <= list.count(); ++k) {
        const Tportfolio& p = list[k];
        const double best = frontier_sd(p.mean);
        EXPECT_GE(p.sd, best * (1 - 1e-9)) << "beats the frontier: portfolio " << k;
        EXPECT_LE(p.sd, best * 1.01)
            << "portfolio " << k << " mean " << p.mean << " sd " << p.sd << " frontier sd " << best;
    }
}

} // namespace
