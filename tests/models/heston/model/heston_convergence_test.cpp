#include "models/heston/model/heston_convergence.h"

#include "models/heston/engine/euler_kernel.h"
#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/heston_model.h"
#include "models/heston/model/heston_sweep.h"
#include "models/heston/model/mc_standard_error.h"

#include "numeric/errors.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// The window's starting values at one grid point, n runs from `seed`.
HestonPoint default_point(double rho, double gamma, int runs, std::uint32_t seed) {
    HestonPoint p;
    p.model = default_model();
    p.rho = rho;
    p.gamma = gamma;
    p.strike = 106;
    p.runs = runs;
    p.seed = seed;
    return p;
}

// Mean and unbiased variance of a sample.
void moments(const std::vector<double>& x, double& mean, double& var) {
    long double s = 0, ss = 0;
    for (double v : x)
        s += v;
    const long double m = s / x.size();
    for (double v : x)
        ss += (v - m) * (v - m);
    mean = static_cast<double>(m);
    var = static_cast<double>(ss / (x.size() - 1));
}
} // namespace

// The one-point run replays the sweep's random numbers and its Euler step, and bins the prices
// as the sweep's table does: its estimate over all n runs is the sweep's, to the last bit,
// whatever the number of threads; the step chart's step h is the same estimate again.
TEST(HestonConvergence, OnePointRunEqualsTheSweepsAllRunEstimate) {
    HestonModel model = default_model();
    model.h_step = 0.015625; // 16 steps a run, so that the sweep stays quick
    HestonGrid grid;
    grid.rho_from = -0.5;
    grid.rho_step = 0.5;
    grid.last_rho = 2;
    grid.gamma_from = 0;
    grid.gamma_step = 0.6;
    grid.last_gamma = 2;
    const int runs = 3003; // not a whole number of lanes or threads' shares
    // The window's tables: prices 40..140, one bin per pixel column; a strike of 135 leaves
    // the runs above the range in the money.
    std::vector<std::unique_ptr<Tfreq>> owned;
    SweepTables tables;
    for (int p = 0; p < grid.points(); ++p) {
        owned.push_back(std::make_unique<Tfreq>(40, 140, 100.0 / 1166));
        tables.push_back(owned.back().get());
    }
    const std::uint32_t seed = 987654321;
    reset_random_seed_for_tests(seed);
    parallel_sweep(model, grid, runs, tables);

    struct Case {
        int i, j;
        HestonOption type;
        double strike;
    };
    for (const Case c : {Case{0, 1, HestonOption::call, 106}, Case{2, 2, HestonOption::put, 100},
                         Case{1, 2, HestonOption::call, 135}, Case{2, 0, HestonOption::put, 95}}) {
        const Tfreq& table = *tables[grid.index(c.i, c.j)];
        McEstimate sweep;
        ASSERT_TRUE(mc_all_runs_estimate(table, c.strike, model.rate, model.tau, c.type, sweep));
        HestonPoint p;
        p.model = model;
        p.rho = grid.rho(c.i);
        p.gamma = grid.gamma(c.j);
        p.strike = c.strike;
        p.type = c.type;
        p.runs = runs;
        p.seed = seed;
        p.binned = true;
        p.lo = table.lo;
        p.hi = table.hi;
        p.bin_width = table.bin_width;
        const std::string where = "point " + std::to_string(c.i) + ", " + std::to_string(c.j);
        // Every instruction set the runs can be stepped with, on one thread and on three.
        for (KernelPath path : {KernelPath::portable, KernelPath::avx2, KernelPath::avx512}) {
            if (!kernel_path_available(path))
                continue;
            force_kernel_path_for_tests(path);
            for (int threads : {1, 3}) {
                const RunsConvergence r = heston_runs_convergence(p, threads);
                ASSERT_EQ(r.runs.back(), runs);
                const McEstimate& last = r.estimates.back();
                const std::string at = where + ", " + kernel_path_name(path);
                EXPECT_EQ(last.value, sweep.value) << at;
                EXPECT_EQ(last.prob_itm, sweep.prob_itm) << at;
                EXPECT_EQ(last.errors.value, sweep.errors.value) << at;
                EXPECT_EQ(last.errors.samples, runs) << at;
            }
        }
        reset_kernel_path_for_tests();
        const StepConvergence s = heston_step_convergence(p, runs, 2);
        EXPECT_EQ(s.estimates[0].value, sweep.value) << where;
    }
}

// At a point where the Euler bias is small (gamma = 0.4, so 2 kappa theta = 0.12 is close to
// gamma^2 = 0.16), the band of two standard errors over 20 000 runs holds the
// semi-analytic value of the call at 4 of 5 seeds (each does with probability 0.954 when
// unbiased).
TEST(HestonConvergence, TwoStandardErrorBandCoversTheAnalyticValue) {
    const HestonModel model = default_model();
    const double rho = -0.5, gamma = 0.4;
    const HestonValue exact =
        heston_value(heston_params(model, rho, gamma), 106, HestonOption::call);
    ASSERT_TRUE(exact.converged);
    int covered = 0;
    for (std::uint32_t seed : {0u, 11u, 2222u, 333333u, 44444444u}) {
        const RunsConvergence r = heston_runs_convergence(default_point(rho, gamma, 20000, seed));
        const McEstimate& e = r.estimates.back();
        covered += std::abs(e.value - exact.value) <= 2 * e.errors.value;
        // The standard error narrows as 1 / sqrt(runs): from 1000 to 20000 runs by sqrt(20).
        ASSERT_EQ(r.runs.front(), 1000);
        EXPECT_NEAR(r.estimates.front().errors.value / e.errors.value, std::sqrt(20.0), 0.5);
    }
    EXPECT_GE(covered, 4);
}

// With gamma = 0, lambda = 0 and V0 = theta the variance stays at theta exactly, and each step
// multiplies the price by 1 + r s + sigma dW, s = h / 2^j. With independent increments of
// variance s, E[S] = S0 (1 + r s)^M and E[S^2] = S0^2 ((1 + r s)^2 + sigma^2 s)^M over M steps;
// increments of the wrong variance (a bridge that halves wrongly) miss the second moment. The
// levels share their random numbers, so their prices move together.
TEST(HestonConvergence, FinerStepsHaveIndependentIncrementsOfTheirLength) {
    HestonPoint p = default_point(0, 0, 20000, 12345);
    p.model.h_step = 0.015625;
    p.model.lambda = 0;
    p.model.initial_variance = p.model.theta;
    const auto prices = heston_point_prices(p, p.runs, step_levels);
    ASSERT_EQ(prices.size(), static_cast<std::size_t>(step_levels));
    const double S0 = p.model.initial_price, r = p.model.rate, var = p.model.theta;
    const int m = 16;
    for (int j = 0; j < step_levels; ++j) {
        const double s = std::ldexp(p.model.h_step, -j);
        const int M = m << j;
        const double mean = S0 * std::pow(1 + r * s, M);
        const double second = S0 * S0 * std::pow((1 + r * s) * (1 + r * s) + var * s, M);
        double m1, v1;
        moments(prices[j], m1, v1);
        const double variance = second - mean * mean;
        // Standard errors of the sample mean and variance (the latter about var sqrt(2 / n)).
        EXPECT_NEAR(m1, mean, 4 * std::sqrt(variance / p.runs)) << "level " << j;
        EXPECT_NEAR(v1, variance, 4 * variance * std::sqrt(2.0 / p.runs)) << "level " << j;
        // Common random numbers: the coarse and the fine price of a run nearly agree.
        long double cross = 0;
        for (int run = 0; run < p.runs; ++run)
            cross += (prices[0][run] - m1) * (prices[j][run] - m1);
        double m0, v0;
        moments(prices[0], m0, v0);
        EXPECT_GT(static_cast<double>(cross / (p.runs - 1)) / std::sqrt(v0 * v1), 0.99)
            << "level " << j;
    }
}

TEST(HestonConvergence, RunsCheckpointsFromAThousandToN) {
    struct Case {
        int n, first, size;
    };
    // Eight to a decade: 10^(3 + i/8), i = 0..16, for n = 100000; 500 10^(i/8), i = 0..8, for
    // n = 5000.
    for (const Case c : {Case{100000, 1000, 17}, Case{5000, 500, 9}, Case{2, 2, 1}}) {
        const std::vector<int> k = runs_checkpoints(c.n);
        ASSERT_EQ(static_cast<int>(k.size()), c.size) << c.n;
        EXPECT_EQ(k.front(), c.first);
        EXPECT_EQ(k.back(), c.n);
        for (std::size_t i = 1; i < k.size(); ++i)
            EXPECT_LT(k[i - 1], k[i]);
    }
}

TEST(HestonConvergence, RefusesPointsItCannotSimulate) {
    struct Case {
        const char* what;
        void (*change)(HestonPoint&);
        std::string text;
    };
    const Case cases[] = {
        {"rho", [](HestonPoint& p) { p.rho = 1.2; },
         "rho must lie in [-1, 1] at the chosen grid point"},
        {"V0", [](HestonPoint& p) { p.model.initial_variance = -0.01; },
         "V_0 must be a number >= 0"},
        {"h", [](HestonPoint& p) { p.model.h_step = 0; }, "h must be a number > 0"},
        {"steps", [](HestonPoint& p) { p.model.h_step = 1e-6; }, "At most 10001 steps per run"},
        {"runs", [](HestonPoint& p) { p.runs = 1; }, "n must be at least 2 runs"},
        {"strike", [](HestonPoint& p) { p.strike = 0; }, "Strike must be a number > 0"},
        {"kappa", [](HestonPoint& p) { p.model.lambda = -p.model.kappa; },
         "Floating point division by zero"},
    };
    for (const Case& c : cases) {
        HestonPoint p = default_point(0, 1, 1000, 0);
        c.change(p);
        try {
            heston_runs_convergence(p);
            ADD_FAILURE() << c.what << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), c.text) << c.what;
        }
    }
}
