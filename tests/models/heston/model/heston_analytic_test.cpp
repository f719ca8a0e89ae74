// The semi-analytic Heston value against published values, parity, the Black-Scholes limit of a
// deterministic variance and a Monte Carlo of 10^6 paths; the standard errors of a table.

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/heston_model.h"
#include "models/heston/model/mc_standard_error.h"
#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace {

HestonParams params(double S0, double v0, double r, double kappa, double theta, double sigma,
                    double rho, double T) {
    HestonParams p;
    p.spot = S0;
    p.variance = v0;
    p.rate = r;
    p.kappa = kappa;
    p.theta = theta;
    p.sigma = sigma;
    p.rho = rho;
    p.maturity = T;
    return p;
}

double normal_cdf(double x) {
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

std::string describe(const HestonParams& p, double K) {
    return "S0=" + std::to_string(p.spot) + " v0=" + std::to_string(p.variance) +
           " r=" + std::to_string(p.rate) + " kappa=" + std::to_string(p.kappa) +
           " theta=" + std::to_string(p.theta) + " sigma=" + std::to_string(p.sigma) +
           " rho=" + std::to_string(p.rho) + " T=" + std::to_string(p.maturity) +
           " K=" + std::to_string(K);
}

// xoshiro256+ (Blackman and Vigna), seeded through splitmix64, with Marsaglia's polar method:
// a fast, fixed-seed source of normal deviates for the Monte Carlo check.
class Xoshiro {
  public:
    explicit Xoshiro(std::uint64_t seed) {
        for (std::uint64_t& x : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            x = z ^ (z >> 31);
        }
    }
    double uniform() {
        const std::uint64_t r = s_[0] + s_[3];
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = (s_[3] << 45) | (s_[3] >> 19);
        return static_cast<double>(r >> 11) * 0x1.0p-53;
    }
    void normal_pair(double& a, double& b) {
        for (;;) {
            const double x = 2 * uniform() - 1, y = 2 * uniform() - 1, q = x * x + y * y;
            if (q > 0 && q < 1) {
                const double f = std::sqrt(-2 * std::log(q) / q);
                a = x * f;
                b = y * f;
                return;
            }
        }
    }

  private:
    std::uint64_t s_[4];
};

} // namespace

TEST(HestonAnalytic, MatchesPublishedReferenceValues) {
    struct Case {
        const char* source;
        HestonParams p;
        double K;
        HestonOption type;
        double expected;
        double tolerance;
    };
    // Fang & Oosterlee (2008), "A novel pricing method for European options based on
    // Fourier-cosine series expansions", SIAM J. Sci. Comput. 31(2), section 5.3, Tables 4 and 5
    // (their reference values by Carr-Madan with 2^17 points): S0 = K = 100, r = q = 0,
    // kappa = 1.5768, theta = 0.0398, sigma = 0.5751, rho = -0.5711, v0 = 0.0175.
    const HestonParams fo1 = params(100, 0.0175, 0, 1.5768, 0.0398, 0.5751, -0.5711, 1);
    const HestonParams fo10 = params(100, 0.0175, 0, 1.5768, 0.0398, 0.5751, -0.5711, 10);
    // Lewis (2000), "Option Valuation under Stochastic Volatility", high-precision reference
    // values (republished at financepress.com, "Heston model reference prices", 2019):
    // S0 = 100, r = 0.01, dividend yield q = 0.02, v0 = 0.04, kappa = 4, theta = 0.25,
    // sigma = 1, rho = -0.5, T = 1. The variance does not depend on the share, so a dividend
    // yield q is the same as the spot S0 e^(-qT) without it.
    const HestonParams lewis = params(100 * std::exp(-0.02), 0.04, 0.01, 4, 0.25, 1, -0.5, 1);
    // Andersen (2008), "Simple and efficient simulation of the Heston stochastic volatility
    // model", J. Comput. Finance 11(3), test cases I (T = 10) and II (T = 15), S0 = K = 100,
    // r = 0; exact values as tabulated to 8 decimals by Choi & Kwok (2024). Strong negative
    // correlation and sigma = 1 over long terms: the case where Heston's 1993 form of the
    // characteristic function meets its branch cut.
    const HestonParams andersen1 = params(100, 0.04, 0, 0.5, 0.04, 1, -0.9, 10);
    const HestonParams andersen2 = params(100, 0.04, 0, 0.3, 0.04, 0.9, -0.5, 15);
    const auto call = HestonOption::call;
    const auto put = HestonOption::put;
    const Case cases[] = {
        // source                      params     K    type  expected            tolerance
        {"Fang-Oosterlee T=1", fo1, 100, call, 5.785155450, 5e-8},
        {"Fang-Oosterlee T=10", fo10, 100, call, 22.318945791, 5e-8},
        {"Lewis call K=80", lewis, 80, call, 26.774758743998854, 3e-7},
        {"Lewis call K=100", lewis, 100, call, 16.070154917028834, 2e-7},
        {"Lewis call K=120", lewis, 120, call, 9.024913483457836, 1e-7},
        {"Lewis put K=80", lewis, 80, put, 7.958878113256768, 1e-7},
        {"Lewis put K=100", lewis, 100, put, 17.055270961270109, 2e-7},
        {"Lewis put K=120", lewis, 120, put, 29.811026202682471, 3e-7},
        {"Andersen case I", andersen1, 100, call, 13.08467014, 1e-7},
        {"Andersen case II", andersen2, 100, call, 16.64922292, 1e-7},
    };
    for (const Case& c : cases) {
        const HestonValue v = heston_value(c.p, c.K, c.type);
        EXPECT_NEAR(v.value, c.expected, c.tolerance)
            << c.source << ": " << describe(c.p, c.K) << " expected " << c.expected
            << " calculated " << v.value;
        EXPECT_TRUE(v.converged) << c.source;
        EXPECT_LE(v.value_error, 1e-8 * v.value + 1e-11) << c.source;
    }
}

TEST(HestonAnalytic, PutCallParityAndComplementaryProbabilities) {
    // call - put = S0 - K e^(-rT) and Q(S_T > K) + Q(S_T < K) = 1, whatever the model.
    struct Case {
        HestonParams p;
        double K;
    };
    const Case cases[] = {
        {params(104, 0.04, 0.05, 1.51, 0.0397, 0.4, -0.5, 0.25), 106},
        {params(100, 0.09, 0.02, 3, 0.05, 0.9, 0.7, 2), 60},
        {params(50, 0.01, -0.01, 0.5, 0.2, 1.5, -1, 5), 120},
        {params(100, 0.0001, 0.1, 10, 0.01, 0.05, 0.3, 0.01), 101},
    };
    for (const Case& c : cases) {
        const HestonValue call = heston_value(c.p, c.K, HestonOption::call);
        const HestonValue put = heston_value(c.p, c.K, HestonOption::put);
        const double forward_gap = c.p.spot - c.K * std::exp(-c.p.rate * c.p.maturity);
        EXPECT_NEAR(call.value - put.value, forward_gap, 1e-8 * c.p.spot) << describe(c.p, c.K);
        EXPECT_NEAR(call.prob_itm + put.prob_itm, 1, 1e-9) << describe(c.p, c.K);
        EXPECT_GE(call.value, 0);
        EXPECT_GE(put.value, 0);
    }
}

TEST(HestonAnalytic, WithoutVolOfVolIsBlackScholesWithTheIntegratedVariance) {
    // With sigma = 0 the variance follows v(t) = theta + (v0 - theta) e^(-kappa t), so ln S_T is
    // normal with variance W = theta T + (v0 - theta) (1 - e^(-kappa T)) / kappa and
    //   call = S0 N(d1) - K e^(-rT) N(d2),  d1,2 = (ln(S0 / K) + rT +- W / 2) / sqrt(W),
    //   Q(S_T > K) = N(d2), whatever rho. With rho = 0 the price is even in sigma, so a tiny
    // sigma stays within O(sigma^2) of it: that catches cancellation in the small-sigma form.
    struct Case {
        HestonParams p;
        double K;
    };
    const Case cases[] = {
        {params(104, 0.04, 0.05, 1.51, 0.0397, 0, -0.5, 0.25), 106},
        {params(104, 0.04, 0.05, 1.51, 0.0397, 0, 0.9, 0.25), 106},
        {params(100, 0.09, 0.03, 2, 0.01, 0, 0, 3), 80},
        {params(100, 0.01, 0, 0.2, 0.16, 0, 0, 1), 130},
        {params(100, 0.04, 0.05, 1.5, 0.04, 1e-6, 0, 1), 100},
        {params(100, 0.04, 0.05, 1.5, 0.09, 1e-4, 0, 2), 90},
    };
    for (const Case& c : cases) {
        const HestonParams& p = c.p;
        const double T = p.maturity;
        const double W =
            p.theta * T + (p.variance - p.theta) * (1 - std::exp(-p.kappa * T)) / p.kappa;
        const double d1 = (std::log(p.spot / c.K) + p.rate * T + W / 2) / std::sqrt(W);
        const double d2 = d1 - std::sqrt(W);
        const double disc_k = c.K * std::exp(-p.rate * T);
        const double bs_call = p.spot * normal_cdf(d1) - disc_k * normal_cdf(d2);
        const double bs_put = disc_k * normal_cdf(-d2) - p.spot * normal_cdf(-d1);
        const HestonValue call = heston_value(p, c.K, HestonOption::call);
        const HestonValue put = heston_value(p, c.K, HestonOption::put);
        EXPECT_NEAR(call.value, bs_call, 2e-8 * bs_call + 1e-12) << describe(p, c.K);
        EXPECT_NEAR(put.value, bs_put, 2e-8 * bs_put + 1e-12) << describe(p, c.K);
        EXPECT_NEAR(call.prob_itm, normal_cdf(d2), 2e-8) << describe(p, c.K);
        EXPECT_NEAR(put.prob_itm, normal_cdf(-d2), 2e-8) << describe(p, c.K);
    }
}

TEST(HestonAnalytic, SweepParametersMapOntoTheStandardOnes) {
    // kappa* = kappa + lambda = 1.51, theta* = kappa theta / kappa* = 0.06 / 1.51, T = tau.
    const HestonModel m = default_model();
    const HestonParams p = heston_params(m, -0.5, 0.4);
    EXPECT_DOUBLE_EQ(p.spot, 104);
    EXPECT_DOUBLE_EQ(p.variance, 0.04);
    EXPECT_DOUBLE_EQ(p.rate, 0.05);
    EXPECT_DOUBLE_EQ(p.kappa, 1.51);
    EXPECT_DOUBLE_EQ(p.theta, 0.06 / 1.51);
    EXPECT_DOUBLE_EQ(p.sigma, 0.4);
    EXPECT_DOUBLE_EQ(p.rho, -0.5);
    EXPECT_DOUBLE_EQ(p.maturity, 0.25);
    // gamma z = |gamma| (-z): a negative gamma is the positive one with rho reversed.
    const HestonParams q = heston_params(m, 0.5, -0.4);
    EXPECT_DOUBLE_EQ(q.sigma, 0.4);
    EXPECT_DOUBLE_EQ(q.rho, -0.5);

    // The grid point (i, j) = (2, 3) of rho -0.5..0.5 step 0.05 and gamma 0..2 step 0.2 is
    // rho = -0.4, gamma = 0.6.
    HestonGrid grid;
    grid.rho_from = -0.5;
    grid.rho_step = 0.05;
    grid.last_rho = 20;
    grid.gamma_from = 0;
    grid.gamma_step = 0.2;
    grid.last_gamma = 10;
    const HestonValue at = heston_value_at(m, grid, 2, 3, 106, HestonOption::put);
    const HestonValue direct = heston_value(heston_params(m, -0.4, 0.6), 106, HestonOption::put);
    EXPECT_DOUBLE_EQ(at.value, direct.value);
    EXPECT_DOUBLE_EQ(at.prob_itm, direct.prob_itm);
}

TEST(HestonAnalytic, DeterministicPathsGiveTheForwardPayoff) {
    // No time left, or no variance ever (v0 = 0 and kappa theta = 0): S_T = S0 e^(rT).
    struct Case {
        HestonParams p;
        double K;
        HestonOption type;
        double value, prob;
    };
    const double d = std::exp(-0.05);
    const Case cases[] = {
        {params(104, 0.04, 0.05, 1.5, 0.04, 0.4, 0, 0), 106, HestonOption::call, 0, 0},
        {params(104, 0.04, 0.05, 1.5, 0.04, 0.4, 0, 0), 106, HestonOption::put, 2, 1},
        {params(100, 0.04, 0.05, 1.5, 0.04, 0.4, 0, 0), 100, HestonOption::call, 0, 0.5},
        {params(100, 0, 0.05, 1.5, 0, 0.4, 0, 1), 90, HestonOption::call, 100 - 90 * d, 1},
        {params(100, 0, 0.05, 1.5, 0, 0.4, 0, 1), 110, HestonOption::put, 110 * d - 100, 1},
    };
    for (const Case& c : cases) {
        const HestonValue v = heston_value(c.p, c.K, c.type);
        EXPECT_NEAR(v.value, c.value, 1e-12) << describe(c.p, c.K);
        EXPECT_EQ(v.prob_itm, c.prob) << describe(c.p, c.K);
    }
}

TEST(HestonAnalytic, RefusesParametersOutsideTheModel) {
    struct Case {
        HestonParams p;
        double K;
        const char* text;
    };
    const HestonParams ok = params(104, 0.04, 0.05, 1.51, 0.04, 0.4, -0.5, 0.25);
    auto with = [&](auto change) {
        HestonParams p = ok;
        change(p);
        return p;
    };
    const Case cases[] = {
        {with([](HestonParams& p) { p.spot = 0; }), 106, "S0 must be greater than 0"},
        {ok, -1, "the strike must be greater than 0"},
        {with([](HestonParams& p) { p.variance = -0.01; }), 106, "V0 must not be negative"},
        {with([](HestonParams& p) { p.kappa = 0; }), 106, "kappa must be greater than 0"},
        {with([](HestonParams& p) { p.rho = 1.01; }), 106, "rho must lie between -1 and 1"},
        {with([](HestonParams& p) { p.maturity = -1; }), 106, "tau must not be negative"},
        {with([](HestonParams& p) { p.rate = NAN; }), 106,
         "every parameter must be a finite number"},
    };
    for (const Case& c : cases) {
        try {
            heston_value(c.p, c.K, HestonOption::call);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Heston formula: ") + c.text);
        }
    }
    HestonModel m = default_model();
    m.lambda = -1.5;
    EXPECT_THROW(heston_params(m, 0, 0.4), Exception);
}

TEST(HestonAnalytic, AgreesWithMonteCarloOfAMillionPaths) {
    // The window's defaults at rho = -0.5, gamma = 0.3 (2 kappa* theta* = 0.12 > gamma^2, so
    // the variance keeps away from 0), K = 106. The simulation is independent of the program's
    // sweep and of its random source: 50 steps over tau, log-Euler for the share given the
    // variance,
    //   ln S += (r - v+ / 2) h + sqrt(v+ h) Z1,
    // full-truncation Euler for the variance, v+ = max(v, 0),
    //   v += kappa* (theta* - v+) h + gamma sqrt(v+ h) (rho Z1 + sqrt(1 - rho^2) Z2).
    // Its bias at this step, measured over several seeds against 100 and 25 steps, is about half a
    // standard error.
    const HestonParams p = heston_params(default_model(), -0.5, 0.3);
    const double K = 106;
    const int paths = 1000000;
    const int steps = 50;
    const double h = p.maturity / steps;
    const double sqrt_h = std::sqrt(h);
    const double rho_bar = std::sqrt(1 - p.rho * p.rho);
    Xoshiro rng(2007);
    double call_sum = 0, call_sq = 0, put_sum = 0, put_sq = 0;
    int above = 0, below = 0;
    for (int n = 0; n < paths; ++n) {
        double x = std::log(p.spot), v = p.variance;
        for (int k = 0; k < steps; ++k) {
            double z1, z2;
            rng.normal_pair(z1, z2);
            const double vp = v > 0 ? v : 0;
            const double sv = std::sqrt(vp) * sqrt_h;
            x += (p.rate - vp / 2) * h + sv * z1;
            v += p.kappa * (p.theta - vp) * h + p.sigma * sv * (p.rho * z1 + rho_bar * z2);
        }
        const double S = std::exp(x);
        const double c = S > K ? S - K : 0;
        const double q = S < K ? K - S : 0;
        call_sum += c;
        call_sq += c * c;
        put_sum += q;
        put_sq += q * q;
        above += S > K;
        below += S < K;
    }
    const double disc = std::exp(-p.rate * p.maturity);
    auto mean_and_se = [&](double sum, double sq) {
        const double mean = sum / paths;
        const double var = (sq - paths * mean * mean) / (paths - 1);
        return std::pair{disc * mean, disc * std::sqrt(var / paths)};
    };
    const auto [mc_call, se_call] = mean_and_se(call_sum, call_sq);
    const auto [mc_put, se_put] = mean_and_se(put_sum, put_sq);
    const double p_above = double(above) / paths;
    const double p_below = double(below) / paths;
    const double se_above = std::sqrt(p_above * (1 - p_above) / paths);
    const double se_below = std::sqrt(p_below * (1 - p_below) / paths);

    const HestonValue call = heston_value(p, K, HestonOption::call);
    const HestonValue put = heston_value(p, K, HestonOption::put);
    EXPECT_NEAR(call.value, mc_call, 3 * se_call) << "standard error " << se_call;
    EXPECT_NEAR(put.value, mc_put, 3 * se_put) << "standard error " << se_put;
    EXPECT_NEAR(call.prob_itm, p_above, 3 * se_above) << "standard error " << se_above;
    EXPECT_NEAR(put.prob_itm, p_below, 3 * se_below) << "standard error " << se_below;
}

TEST(McStandardErrors, FromTheCountsOfATable) {
    // Bins of width 1 on [0, 10]: values at centres 2.5, 7.5, 8.5, 9.5 and two outside.
    // Call K = 5: payoffs 0, 2.5, 3.5, 4.5; n = 4, mean 2.625, sum of squares 38.75,
    //   s^2 = (38.75 - 4 * 2.625^2) / 3 = 3.7291667, se = sqrt(s^2 / 4) = 0.9655525;
    //   p = 3/4, se(p) = sqrt(0.75 * 0.25 / 3) = 0.25.
    // Put K = 5: payoffs 2.5, 0, 0, 0; mean 0.625, s^2 = (6.25 - 4 * 0.390625) / 3 = 1.5625,
    //   se = 0.625; p = 1/4, se(p) = 0.25. Discount e^(-0.1 * 1).
    Tfreq t(0, 10, 1);
    for (double x : {2.2, 7.1, 8.0, 9.9, -1.0, 11.0})
        t.add(x);
    const double disc = std::exp(-0.1);
    const McStandardErrors call = mc_standard_errors(t, 5, 0.1, 1, HestonOption::call);
    EXPECT_NEAR(call.value, disc * 0.96555252, 1e-8);
    EXPECT_NEAR(call.prob_itm, 0.25, 1e-15);
    EXPECT_EQ(call.samples, 4);
    const McStandardErrors put = mc_standard_errors(t, 5, 0.1, 1, HestonOption::put);
    EXPECT_NEAR(put.value, disc * 0.625, 1e-12);
    EXPECT_NEAR(put.prob_itm, 0.25, 1e-15);

    Tfreq lonely(0, 10, 1);
    lonely.add(5.5);
    lonely.add(20);
    EXPECT_THROW(mc_standard_errors(lonely, 5, 0, 1, HestonOption::call), EInvalidOp);
}

TEST(McAllRunsEstimate, CountsTheRunsBeyondTheRangeAtTheirPrices) {
    // Bins of width 1 on [0, 10]: values at centres 2.5, 7.5, 8.5, 9.5; -1 below; 11 and 13
    // above; n = 7 runs, r = 0.1, tau = 1, K = 5. By hand:
    // Call payoffs 0, 2.5, 3.5, 4.5 | 0 | 6, 8: sum 24.5, mean 3.5, sum of squares 138.75,
    //   s^2 = (138.75 - 7 * 3.5^2) / 6 = 53 / 6, se = sqrt(53 / 42) = 1.1233453;
    //   p = 5/7, se(p) = sqrt(5/7 * 2/7 / 6) = 0.18442778.
    // Put payoffs 2.5, 0, 0, 0 | 6 | 0, 0: sum 8.5, sum of squares 42.25,
    //   s^2 = (42.25 - 8.5^2 / 7) / 6 = 5.3214286, se = sqrt(s^2 / 7) = 0.87189685; p = 2/7.
    Tfreq t(0, 10, 1);
    for (double x : {2.2, 7.1, 8.0, 9.9, -1.0, 11.0, 13.0})
        t.add(x);
    const double disc = std::exp(-0.1);
    struct Case {
        HestonOption type;
        double value, se, prob;
    };
    const Case cases[] = {{HestonOption::call, 3.5, 1.1233453, 5.0 / 7},
                          {HestonOption::put, 8.5 / 7, 0.87189685, 2.0 / 7}};
    for (const Case& c : cases) {
        McEstimate e;
        ASSERT_TRUE(mc_all_runs_estimate(t, 5, 0.1, 1, c.type, e));
        EXPECT_NEAR(e.value, disc * c.value, 1e-12);
        EXPECT_NEAR(e.errors.value, disc * c.se, 1e-7);
        EXPECT_NEAR(e.prob_itm, c.prob, 1e-15);
        EXPECT_NEAR(e.errors.prob_itm, 0.18442778, 1e-8);
        EXPECT_EQ(e.errors.samples, 7);
    }
    // A strike beyond the range would need each price beyond it; the bounds themselves are in.
    McEstimate e;
    EXPECT_FALSE(mc_all_runs_estimate(t, 10.5, 0, 1, HestonOption::call, e));
    EXPECT_FALSE(mc_all_runs_estimate(t, -0.5, 0, 1, HestonOption::put, e));
    EXPECT_TRUE(mc_all_runs_estimate(t, 10, 0, 1, HestonOption::call, e));
    EXPECT_NEAR(e.value, (1.0 + 3) / 7, 1e-15); // only 11 and 13 pay
    Tfreq lonely(0, 10, 1);
    lonely.add(20);
    EXPECT_THROW(mc_all_runs_estimate(lonely, 5, 0, 1, HestonOption::call, e), EInvalidOp);
}

TEST(HestonAnalytic, ShiftedContourAloneMatchesThePublishedValues) {
    // The published cases of MatchesPublishedReferenceValues, on the shifted contour only: the
    // remedy for unsettled integrals is itself right where both settle.
    const HestonParams lewis = params(100 * std::exp(-0.02), 0.04, 0.01, 4, 0.25, 1, -0.5, 1);
    const HestonParams fo1 = params(100, 0.0175, 0, 1.5768, 0.0398, 0.5751, -0.5711, 1);
    struct Case {
        HestonParams p;
        double K;
        HestonOption type;
        double expected, tolerance;
    };
    const Case cases[] = {
        {fo1, 100, HestonOption::call, 5.785155450, 5e-8},
        {lewis, 80, HestonOption::call, 26.774758743998854, 3e-7},
        {lewis, 120, HestonOption::call, 9.024913483457836, 1e-7},
        {lewis, 80, HestonOption::put, 7.958878113256768, 1e-7},
        {lewis, 120, HestonOption::put, 29.811026202682471, 3e-7},
    };
    HestonQuadrature shifted;
    shifted.contour = HestonContour::shifted_only;
    for (const Case& c : cases) {
        const HestonValue v = heston_value(c.p, c.K, c.type, shifted);
        EXPECT_NEAR(v.value, c.expected, c.tolerance) << describe(c.p, c.K);
        EXPECT_TRUE(v.converged) << describe(c.p, c.K);
        // The probability agrees with the real line's.
        const HestonValue real = heston_value(c.p, c.K, c.type);
        EXPECT_NEAR(v.prob_itm, real.prob_itm, 1e-8) << describe(c.p, c.K);
    }
}

TEST(HestonAnalytic, ShortTermFromZeroVarianceSettlesFarOutOfTheMoney) {
    // The window's model with V0 = 0 and tau = 0.016, K = 40.83: on the real line the integral
    // does not settle within its pieces; on the shifted contour it does, and the put's value
    // lies under a bound computed without the formula. With I the integrated variance,
    //   ln(S_T / S0) = r T - I / 2 + B(I)
    // for a Brownian motion B (the martingale part is B run at its quadratic variation I), so
    // on {I <= c}, ln(S_T / S0) >= r T - c / 2 + min_{s <= c} B_s, and by Markov's inequality
    // and the reflection principle
    //   Q(S_T < K) <= E[I] / c + 2 N((ln(K / S0) - r T + c / 2) / sqrt(c)),
    //   E[I] = theta* T + (V0 - theta*) (1 - e^(-kappa* T)) / kappa*   (E[v_t] is linear),
    // and put <= e^(-rT) K Q(S_T < K). The best c on a fine grid gives about 2e-4 for Q (the put
    // below 0.01), where the unsettled real line showed values up to 0.015 with error estimates
    // up to 1.7.
    HestonModel m = default_model();
    m.initial_variance = 0;
    m.tau = 0.016;
    const double K = 40.83;
    const double kappa = m.kappa + m.lambda, theta = m.kappa * m.theta / kappa, T = m.tau;
    const double mean_I = theta * T + (0 - theta) * (1 - std::exp(-kappa * T)) / kappa;
    const double k = std::log(K / m.initial_price);
    double prob_bound = 1;
    for (double c = 1e-3; c < 1; c += 1e-3)
        prob_bound = std::min(prob_bound,
                              mean_I / c + 2 * normal_cdf((k - m.rate * T + c / 2) / std::sqrt(c)));
    ASSERT_LT(prob_bound, 3e-4);
    const double discount = std::exp(-m.rate * T);
    const double put_bound = discount * K * prob_bound;

    HestonQuadrature real_line;
    real_line.contour = HestonContour::real_line_only;
    for (double rho : {-0.5, 0.0, 0.5})
        for (double gamma : {0.6, 1.0, 2.0}) {
            const HestonParams p = heston_params(m, rho, gamma);
            SCOPED_TRACE(describe(p, K));
            EXPECT_FALSE(heston_value(p, K, HestonOption::put, real_line).converged);
            const HestonValue put = heston_value(p, K, HestonOption::put);
            const HestonValue call = heston_value(p, K, HestonOption::call);
            ASSERT_TRUE(put.converged);
            ASSERT_TRUE(call.converged);
            EXPECT_GE(put.value, 0);
            EXPECT_LE(put.value, put_bound);
            EXPECT_LE(put.prob_itm, prob_bound);
            // The call deep in the money by parity: S0 - K e^(-rT) + put.
            EXPECT_NEAR(call.value, m.initial_price - K * discount + put.value, 1e-9);
            EXPECT_NEAR(call.prob_itm + put.prob_itm, 1, 1e-12);
        }
}

TEST(HestonAnalytic, TooFewPiecesSayTheIntegralHasNotSettled) {
    // Four pieces of 15 points each: the window's default point does not reach 1e-8 on either
    // contour, and says so with its error estimates.
    const HestonParams p = heston_params(default_model(), 0, 1);
    HestonQuadrature few;
    few.max_pieces = 4;
    const HestonValue v = heston_value(p, 106, HestonOption::call, few);
    EXPECT_FALSE(v.converged);
    EXPECT_GT(v.value_error + v.prob_error, 0);
    EXPECT_TRUE(heston_value(p, 106, HestonOption::call).converged);
}
