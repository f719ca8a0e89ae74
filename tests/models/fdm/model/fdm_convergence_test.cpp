// The grids of the convergence chart. Black-Scholes at S0 = K = 100, T = 0.25, sigma = 0.2,
// r = ln 1.05 (mpmath, 30 digits): call 4.5991847251619, put 3.3868394674693, binary above K
// 0.52227972244602. The band of dS = 5 reaches S0 e^(4 sigma sqrt T) = 100 e^0.4 = 149.18, so
// S_max = 150 and the explicit bound is 5^2 / (0.2^2 150^2) = 0.0277778.

#include "models/fdm/model/fdm_convergence.h"
#include "models/fdm/model/theta_scheme.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double bs_call = 4.5991847251619;

double log2_ratio(double coarse, double fine) {
    return std::log2(coarse / fine);
}

double grid_root(const FdmParameters& p) {
    double root = 0;
    solve_grid(p, [&](const FdmNode& n) {
        if (n.k == 0 && n.j == 0)
            root = n.value;
    });
    return root;
}

TEST(FdmConvergence, ReferenceIsBlackScholesForEachOption) {
    struct Case {
        FdmOptionType type;
        double value;
    };
    for (const Case& c :
         {Case{FdmOptionType::Call, bs_call}, Case{FdmOptionType::Put, 3.3868394674693},
          Case{FdmOptionType::BinaryAbove, 0.52227972244602}}) {
        FdmParameters p;
        p.type = c.type;
        const FdmConvergence chart = fdm_convergence(p, FdmSweep::time_step);
        EXPECT_NEAR(chart.reference, c.value, 1e-10);
        EXPECT_EQ(chart.S_max, 150);
        EXPECT_EQ(chart.S_min, 50);
        EXPECT_NEAR(chart.stability_bound, 25.0 / (0.04 * 150 * 150), 1e-15);
    }
}

// dt at half the explicit bound ties the time error to dS^2: each scheme's error against the
// closed form falls by 4 at each halving of dS.
TEST(FdmConvergence, ErrorOfEachSchemeFallsLikeDsSquared) {
    const FdmConvergence chart = fdm_convergence(FdmParameters{}, FdmSweep::price_step);
    ASSERT_EQ(chart.series.size(), 3u);
    for (const FdmConvergenceSeries& s : chart.series) {
        SCOPED_TRACE(s.theta);
        ASSERT_EQ(s.x.size(), 5u);
        EXPECT_EQ(s.x.front(), 5.0 / 16);
        EXPECT_EQ(s.x.back(), 5.0);
        EXPECT_FALSE(s.overflow_at);
        // The order from the two finest grids, against the independent value.
        const double fine = std::abs(s.value[0] - bs_call);
        const double coarse = std::abs(s.value[1] - bs_call);
        EXPECT_NEAR(log2_ratio(coarse, fine), 2, 0.05);
        ASSERT_TRUE(s.order);
        EXPECT_NEAR(*s.order, 2, 0.1);
        EXPECT_LT(fine, 1e-3);
    }
}

// At the window's dS the error in dt is that of the scheme: first order for the explicit and
// implicit schemes, second for Crank-Nicolson.
TEST(FdmConvergence, OrderInDtOfEachScheme) {
    const FdmConvergence chart = fdm_convergence(FdmParameters{}, FdmSweep::time_step);
    const double expected[3] = {1, 1, 2};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const FdmConvergenceSeries& series = chart.series[s];
        ASSERT_TRUE(series.order);
        EXPECT_NEAR(*series.order, expected[s], 0.05);
        // dt halves from point to point and the grid ends at T.
        for (std::size_t m = 1; m < series.x.size(); ++m)
            EXPECT_DOUBLE_EQ(series.x[m], 2 * series.x[m - 1]);
        EXPECT_NEAR(0.25 / series.x.front(), std::round(0.25 / series.x.front()), 1e-9);
    }
    // The sweep runs from past the bound to far inside it.
    EXPECT_GT(chart.series[1].x.back(), 2 * chart.stability_bound);
    EXPECT_LT(chart.series[1].x.front(), chart.stability_bound / 64);
}

// Past the bound the explicit grid is kept on the chart with its growing error; where it
// overflows, its series ends and the stable schemes go on.
TEST(FdmConvergence, ExplicitGridPastTheBoundDiverges) {
    FdmParameters p;
    p.dS = 2;
    const FdmConvergence chart = fdm_convergence(p, FdmSweep::time_step);
    const FdmConvergenceSeries& ex = chart.series[0];
    // dt from 4.0 times the bound down; near the bound only the top of the grid is unstable
    // (sigma^2 S^2 dt / dS^2 > 1 there), and the error grows with dt and the steps taken.
    double worst_inside = 0;
    for (std::size_t m = 0; m < ex.x.size(); ++m)
        if (ex.x[m] <= chart.stability_bound)
            worst_inside = std::max(worst_inside, ex.error[m]);
    EXPECT_LT(worst_inside, 0.05);
    EXPECT_FALSE(ex.overflow_at);
    EXPECT_GT(ex.x.back(), 3.5 * chart.stability_bound);
    EXPECT_GT(ex.error.back(), 1e3);
    for (int s = 1; s < 3; ++s)
        EXPECT_LT(*std::max_element(chart.series[s].error.begin(), chart.series[s].error.end()),
                  0.5);

    // sigma = 0.8, T = 1, dS = 20: S_max = 2460 and about 2400 steps at four times the bound.
    FdmParameters wide;
    wide.sigma = 0.8;
    wide.T = 1;
    wide.dS = 20;
    const FdmConvergence blown = fdm_convergence(wide, FdmSweep::time_step);
    ASSERT_TRUE(blown.series[0].overflow_at);
    EXPECT_GT(*blown.series[0].overflow_at, blown.stability_bound);
    for (double x : blown.series[0].x)
        EXPECT_LT(x, *blown.series[0].overflow_at);
    EXPECT_FALSE(blown.series[1].overflow_at);
    EXPECT_FALSE(blown.series[2].overflow_at);
    // Black-Scholes 32.778654 (mpmath): the implicit grids come within the dS = 20 error.
    EXPECT_NEAR(blown.series[2].value.front(), 32.778654, 0.3);
}

// On a band whose edges the steps cannot reach from S0, the band's explicit scheme is the
// window's triangle; on the window's band j = -100..100 the theta-scheme is the window's.
TEST(FdmConvergence, BandSchemesAreTheWindowSchemes) {
    FdmParameters p; // defaults: dS = 5, dt = 0.025, 10 steps
    EXPECT_NEAR(fdm_band_value(p, 0, FdmBand{100, 5, 10, 10}, 10, 0.025), grid_root(p), 1e-12);
    p.method = FdmMethod::Implicit;
    for (double theta : {1.0, 0.5}) {
        p.theta = theta;
        EXPECT_NEAR(fdm_band_value(p, theta, FdmBand{100, 5, 100, 100}, 10, 0.025), grid_root(p),
                    1e-12)
            << theta;
    }
    // Four times the bound for 1000 steps: the saw-tooth grows by up to 7 a step and overflows.
    EXPECT_EQ(fdm_band_value(FdmParameters{}, 0, FdmBand{100, 5, 10, 10}, 1000, 4 * 0.0277778),
              INFINITY);
}

TEST(FdmConvergence, RefusesWhatHasNoChart) {
    struct Case {
        double FdmParameters::*field;
        double value;
        const char* words;
    };
    const Case cases[] = {
        {&FdmParameters::T, 0, "term T > 0"},
        {&FdmParameters::sigma, 0, "\u03c3 > 0"},
        {&FdmParameters::S0, -1, "S_0 > 0"},
        {&FdmParameters::dS, 0, "dS > 0"},
        {&FdmParameters::dS, NAN, "dS > 0"},
        {&FdmParameters::K, INFINITY, "finite"},
        // 0.05: 1969 prices and over 20 000 steps on the first grid.
        {&FdmParameters::dS, 0.05, "too fine"},
    };
    for (const Case& c : cases) {
        FdmParameters p;
        p.*c.field = c.value;
        for (FdmSweep sweep : {FdmSweep::price_step, FdmSweep::time_step}) {
            try {
                fdm_convergence(p, sweep);
                ADD_FAILURE() << c.words;
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
            }
        }
    }
}

} // namespace
