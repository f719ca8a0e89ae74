// The convergence chart's values. Independent references: the lattice's own backward induction
// over all nodes (Lattice), put-call parity, and Black-Scholes values for the window's defaults
// (S0 = K = 100, T = 2, r = 0.05, sigma = 0.2) computed with mpmath to 30 digits: call
// 16.1267797, put 6.6105215, call delta N(d1) = 0.6896910.

#include "models/binomial/model/binomial_convergence.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Silent : LatticeVisitor {};

// The root's value or hedge ratio by backward induction over the whole lattice.
double lattice_root(const LatticeParameters& p, bool hedge) {
    auto lattice = std::make_unique<Lattice>();
    Silent visitor;
    lattice->evaluate(p, visitor);
    return hedge ? lattice->hedge_ratio[0][0] : lattice->option_value[0][0];
}

LatticeParameters calibrated(OptionType option, bool american, int n, double m = 0.08,
                             double s = 0.2) {
    LatticeParameters p;
    p.option = option;
    p.american = american;
    p.n = n;
    const UpDown f = calibrate_up_down(m, s, p.T, n);
    p.u = f.u;
    p.d = f.d;
    return p;
}

void expect_relative(double expected, double actual, double tolerance, const std::string& what) {
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": expected " << expected << ", got " << actual;
}

} // namespace

// The O(n) sums and the one-column American walk give the lattice's root, value and hedge
// ratio, for every option type, n from 1 to the lattice's largest, calibrated factors and the
// window's own (q > 1 with u = 1.01, d = 1.005 below e^(r dt): weights that change sign).
TEST(BinomialConvergence, RootsEqualTheWholeLattice) {
    struct Case {
        OptionType option;
        bool american;
        double K;
    };
    const Case cases[] = {
        {OptionType::call, false, 100},         {OptionType::put, false, 100},
        {OptionType::binary_above, false, 100}, {OptionType::binary_band, false, 95},
        {OptionType::put, true, 100},           {OptionType::put, true, 120},
        {OptionType::call, true, 90},
    };
    std::vector<double> work;
    for (const Case& c : cases) {
        for (int n : {1, 2, 7, 38, 99, 100}) {
            for (bool hedge : {false, true}) {
                LatticeParameters p = calibrated(c.option, c.american, n);
                p.K = c.K;
                p.L = 110;
                const double expected = lattice_root(p, hedge);
                const double actual =
                    c.american ? american_root(p, hedge, work) : european_root(p, hedge);
                expect_relative(expected, actual, 1e-12,
                                "option " + std::to_string(static_cast<int>(c.option)) + " n " +
                                    std::to_string(n) + (hedge ? " hedge" : ""));
            }
        }
    }
    LatticeParameters odd;
    odd.option = OptionType::call;
    odd.u = 1.01;
    odd.d = 1.005;
    odd.n = 6;
    ASSERT_GT(risk_neutral_q(odd.u, odd.d, odd.r, odd.T / odd.n), 1);
    // Terms of both signs cancel, in the lattice's walk too: with extended = double the
    // lattice keeps about 11 digits here.
    expect_relative(lattice_root(odd, false), european_root(odd, false), 1e-10, "q > 1");
}

// Far beyond the lattice's 100 steps, put-call parity holds on every lattice whatever n:
// C - P = S0 - K e^(-rT) = 9.5162582 (the discounted share is a martingale under q). And an
// American put is worth at least its European twin.
TEST(BinomialConvergence, LargeStepCountsKeepParityAndOrder) {
    for (int n : {1000, 4999, 5000}) {
        const double call = european_root(calibrated(OptionType::call, false, n), false);
        const double put = european_root(calibrated(OptionType::put, false, n), false);
        EXPECT_NEAR(call - put, 100 - 100 * std::exp(-0.1), 1e-10) << n;
        const double call_delta = european_root(calibrated(OptionType::call, false, n), true);
        const double put_delta = european_root(calibrated(OptionType::put, false, n), true);
        EXPECT_NEAR(call_delta - put_delta, 1, 1e-10) << n;
    }
    std::vector<double> work;
    for (int n : {3, 250}) {
        const LatticeParameters p = calibrated(OptionType::put, true, n);
        EXPECT_GT(american_root(p, false, work),
                  european_root(calibrated(OptionType::put, false, n), false) + 0.1);
    }
}

// A call's error shrinks like 1/n (order -1), a binary's like 1/sqrt(n) (order -1/2); both tend
// to Black-Scholes, the hedge ratio to the delta.
TEST(BinomialConvergence, ObservedOrderAndLimit) {
    ConvergenceSetting s;
    s.lattice.option = OptionType::call;
    ConvergenceResult call = binomial_convergence(s);
    ASSERT_EQ(call.steps, 200);
    ASSERT_EQ(call.value.size(), 200u);
    EXPECT_EQ(call.n.front(), 1);
    EXPECT_EQ(call.n.back(), 200);
    EXPECT_EQ(call.method, ConvergenceMethod::terminal_sum);
    ASSERT_TRUE(call.black_scholes && call.order);
    EXPECT_NEAR(*call.black_scholes, 16.1267797, 1e-7);
    EXPECT_NEAR(*call.order, -1, 0.05);
    // |error| n stays bounded: about 3 at most here.
    for (int n = 100; n <= 200; ++n)
        EXPECT_LT(std::fabs(call.value[n - 1] - *call.black_scholes) * n, 5) << n;

    s.hedge = true;
    const ConvergenceResult delta = binomial_convergence(s);
    EXPECT_NEAR(*delta.black_scholes, 0.6896910, 1e-7);
    EXPECT_NEAR(delta.value.back(), 0.6896910, 0.01);

    s.hedge = false;
    s.lattice.option = OptionType::binary_above;
    s.N = 2000;
    const ConvergenceResult binary = binomial_convergence(s);
    ASSERT_TRUE(binary.order);
    EXPECT_NEAR(*binary.order, -0.5, 0.05);

    // No option type chosen: the call is charted.
    s.lattice.option = OptionType::none;
    s.N = 10;
    EXPECT_EQ(binomial_convergence(s).option, OptionType::call);
}

// American options: a call is never exercised early with r >= 0, so it takes the O(n) sums up
// to N = 5000; a put needs whole lattices and stops at their cap, with the order measured from
// the change between n and 2n; it ends above the European Black-Scholes value 6.6105215.
TEST(BinomialConvergence, AmericanMethods) {
    ConvergenceSetting s;
    s.lattice.american = true;
    s.lattice.option = OptionType::call;
    s.N = max_convergence_steps;
    const ConvergenceResult call = binomial_convergence(s);
    EXPECT_EQ(call.method, ConvergenceMethod::never_exercised);
    EXPECT_EQ(call.steps, max_convergence_steps);
    expect_relative(lattice_root(calibrated(OptionType::call, true, 37), false), call.value[36],
                    1e-12, "American call");

    s.lattice.option = OptionType::put;
    s.N = 1000;
    const ConvergenceResult put = binomial_convergence(s);
    EXPECT_EQ(put.method, ConvergenceMethod::whole_lattice);
    EXPECT_EQ(put.steps, max_american_convergence_steps);
    ASSERT_EQ(put.value.size(), static_cast<std::size_t>(max_american_convergence_steps));
    std::vector<double> work;
    EXPECT_EQ(put.value[36], american_root(calibrated(OptionType::put, true, 37), false, work));
    EXPECT_GT(put.value.back(), 6.6105215 + 0.5);
    ASSERT_TRUE(put.order);
    EXPECT_NEAR(*put.order, -1, 0.1);

    // With r < 0 an American call may be exercised early: whole lattices.
    s.lattice.option = OptionType::call;
    s.lattice.r = -0.02;
    s.N = 20;
    EXPECT_EQ(binomial_convergence(s).method, ConvergenceMethod::whole_lattice);
}

// Bad input gets a clear text, never a chart of nonsense. A lattice that allows arbitrage
// (q outside [0, 1], here for dt > (s / (m - r))^2 = 1/9 year) is charted and reported.
TEST(BinomialConvergence, RefusedInputsAndArbitrageLattices) {
    for (long long N : {0LL, -3LL, 5001LL, 1LL << 40}) {
        try {
            checked_convergence_steps(N);
            ADD_FAILURE() << N << " accepted";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "N must be a whole number from 1 to 5000");
        }
    }
    EXPECT_EQ(checked_convergence_steps(1), 1);
    EXPECT_EQ(checked_convergence_steps(5000), 5000);

    ConvergenceSetting s;
    s.lattice.T = 0;
    EXPECT_THROW(binomial_convergence(s), Exception);
    s.lattice.T = 2;
    s.lattice.S0 = -1;
    EXPECT_THROW(binomial_convergence(s), Exception);
    s.lattice.S0 = 100;
    s.s = 0;
    EXPECT_THROW(binomial_convergence(s), Exception);

    s.s = 0.1;
    s.m = 0.35;
    s.N = 40;
    const ConvergenceResult r = binomial_convergence(s);
    EXPECT_EQ(r.first_q_outside, 1);
    ASSERT_EQ(r.value.size(), 40u);
    const LatticeParameters p = calibrated(OptionType::call, false, 5, 0.35, 0.1);
    ASSERT_LT(risk_neutral_q(p.u, p.d, p.r, p.T / p.n), 0);
    expect_relative(lattice_root(p, false), r.value[4], 1e-12, "q < 0");
}
