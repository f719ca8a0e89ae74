// The theta-scheme and American exercise. Black-Scholes at S0 = K = 100, T = 0.25, sigma = 0.2,
// r = ln 1.05 (mpmath, 30 digits): call 4.599185. The American put's reference is a 10 000-step
// Cox-Ross-Rubinstein lattice written out below, independent of the grid code.

#include "expect_refused.h"
#include "models/fdm/model/fdm_solver.h"
#include "models/fdm/model/theta_scheme.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<FdmNode> run(const FdmParameters& p) {
    std::vector<FdmNode> nodes;
    solve_grid(p, [&](const FdmNode& n) { nodes.push_back(n); });
    return nodes;
}

double root_value(const FdmParameters& p) {
    return run(p).back().value;
}

FdmParameters theta_grid(double theta, double dS, int steps) {
    FdmParameters p;
    p.method = FdmMethod::Implicit;
    p.theta = theta;
    p.dS = dS;
    p.dt = 0.25 / steps;
    return p;
}

// The American (or European) put on a Cox-Ross-Rubinstein lattice: u = e^(sigma sqrt dt),
// d = 1 / u, q = (e^(r dt) - d) / (u - d), each node the larger of the discounted expectation
// and K - S when American.
double crr_put(double S, double K, double T, double r, double sigma, int n, bool american) {
    const double dt = T / n;
    const double u = std::exp(sigma * std::sqrt(dt));
    const double d = 1 / u;
    const double q = (std::exp(r * dt) - d) / (u - d);
    const double discount = std::exp(-r * dt);
    std::vector<double> power(2 * n + 1); // u^(m - n)
    for (int m = 0; m <= 2 * n; ++m)
        power[m] = std::pow(u, m - n);
    auto price = [&](int k, int i) { return S * power[2 * i - k + n]; };
    std::vector<double> v(n + 1);
    for (int i = 0; i <= n; ++i)
        v[i] = std::max(K - price(n, i), 0.0);
    for (int k = n - 1; k >= 0; --k)
        for (int i = 0; i <= k; ++i) {
            const double hold = discount * (q * v[i + 1] + (1 - q) * v[i]);
            v[i] = american ? std::max(hold, K - price(k, i)) : hold;
        }
    return v[0];
}

} // namespace

TEST(ThetaScheme, ThetaZeroIsTheExplicitScheme) {
    // With theta = 0 the system is diagonal: every shown node depends only on the triangle the
    // explicit scheme computes, whatever the band's edges hold.
    for (FdmOptionType type : {FdmOptionType::Call, FdmOptionType::Put, FdmOptionType::BinaryAbove,
                               FdmOptionType::BinaryRange})
        for (bool american : {false, true}) {
            if (american && type != FdmOptionType::Call && type != FdmOptionType::Put)
                continue;
            SCOPED_TRACE(static_cast<int>(type) * 2 + american);
            FdmParameters e;
            e.type = type;
            e.american = american;
            e.dS = 4;
            e.dt = 0.0125; // 20 steps
            FdmParameters t = e;
            t.method = FdmMethod::Implicit;
            t.theta = 0;
            const std::vector<FdmNode> a = run(e), b = run(t);
            ASSERT_EQ(a.size(), 441u);
            ASSERT_EQ(b.size(), a.size());
            for (size_t n = 0; n < a.size(); ++n) {
                ASSERT_EQ(b[n].k, a[n].k);
                ASSERT_EQ(b[n].j, a[n].j);
                EXPECT_EQ(b[n].S, a[n].S);
                EXPECT_EQ(b[n].has_greeks, a[n].has_greeks);
                EXPECT_NEAR(b[n].value, a[n].value, 1e-12 * (1 + std::fabs(a[n].value))) << n;
                EXPECT_NEAR(b[n].delta, a[n].delta, 1e-12) << n;
                EXPECT_NEAR(b[n].gamma, a[n].gamma, 1e-12) << n;
                EXPECT_EQ(b[n].exercised, a[n].exercised) << n;
            }
        }
}

TEST(ThetaScheme, OrdersOfConvergenceInTheTimeStep) {
    // dS = 1 fixed, N = 25, 50, 100: the time error e(dt) ~ C dt^p, so the successive changes of
    // the root value shrink by 2^p as dt halves: 2 for theta = 1, 4 for Crank-Nicolson.
    struct Case {
        double theta;
        double ratio, tolerance;
    };
    for (const Case& c : {Case{1, 2, 0.2}, Case{0.5, 4, 0.6}}) {
        const double v25 = root_value(theta_grid(c.theta, 1, 25));
        const double v50 = root_value(theta_grid(c.theta, 1, 50));
        const double v100 = root_value(theta_grid(c.theta, 1, 100));
        EXPECT_NEAR((v25 - v50) / (v50 - v100), c.ratio, c.tolerance) << c.theta;
    }
    // And towards Black-Scholes as dS shrinks with dt = 0.0025: the space error is second order.
    const double black_scholes = 4.599185;
    EXPECT_NEAR(root_value(theta_grid(0.5, 0.5, 100)), black_scholes, 1.5e-3);
    EXPECT_NEAR(root_value(theta_grid(1, 0.5, 100)), black_scholes, 1.2e-2); // first order in dt
    const double coarse = std::fabs(root_value(theta_grid(0.5, 1, 100)) - black_scholes);
    const double fine = std::fabs(root_value(theta_grid(0.5, 0.5, 100)) - black_scholes);
    EXPECT_NEAR(coarse / fine, 4, 0.6);
}

TEST(ThetaScheme, StableFarAboveTheExplicitBound) {
    // dS = 1, dt = 0.025: sigma^2 S^2 dt / dS^2 = 10 at S0, twenty times the explicit scheme's
    // bound. The explicit grid explodes; theta >= 1/2 stays within the call's bounds
    // max(S - K, 0) <= V <= S and near Black-Scholes.
    FdmParameters e;
    e.dS = 1;
    EXPECT_GT(std::fabs(root_value(e) - 4.599185), 1);
    for (double theta : {1.0, 0.5}) {
        const std::vector<FdmNode> nodes = run(theta_grid(theta, 1, 10));
        ASSERT_EQ(nodes.size(), 121u);
        for (const FdmNode& n : nodes) {
            EXPECT_GE(n.value, std::max(n.S - 100, 0.0) - 1e-9) << theta << " " << n.S;
            EXPECT_LE(n.value, n.S) << theta;
        }
        EXPECT_NEAR(nodes.back().value, 4.599185, 0.06) << theta;
    }
}

TEST(ThetaScheme, AmericanPutAgainstABinomialLattice) {
    // S0 = K = 100, T = 0.25, sigma = 0.2, r = ln 1.05. The lattice's odd-even wobble at 10 000
    // steps is about 1.5e-4, well inside the tolerance.
    const double r = std::log(1.05);
    const double reference = crr_put(100, 100, 0.25, r, 0.2, 10000, true);
    const double european = crr_put(100, 100, 0.25, r, 0.2, 10000, false);
    ASSERT_NEAR(european, 3.386839, 2e-4); // the lattice itself against Black-Scholes

    FdmParameters p = theta_grid(0.5, 0.25, 100); // prices 75..125 around S0
    p.type = FdmOptionType::Put;
    p.american = true;
    EXPECT_NEAR(root_value(p), reference, 1e-3);
    // Fully implicit: first order in dt, 100 steps leave about 7.5e-3.
    p.theta = 1;
    EXPECT_NEAR(root_value(p), reference, 1e-2);
}

TEST(ThetaScheme, AmericanPutExercisesBelowOneBoundaryAndNeverBelowItsPayoff) {
    for (double theta : {1.0, 0.5}) {
        FdmParameters p = theta_grid(theta, 1, 50);
        p.type = FdmOptionType::Put;
        p.american = true;
        FdmParameters european = p;
        european.american = false;
        const std::vector<FdmNode> nodes = run(p);
        EXPECT_GT(nodes.back().value - root_value(european), 0.05) << theta;
        int exercised = 0;
        for (size_t n = 0; n < nodes.size(); ++n) {
            const FdmNode& node = nodes[n];
            EXPECT_GE(node.value, std::max(100 - node.S, 0.0) - 1e-12);
            exercised += node.exercised;
            // Within a column (highest price first) once exercised, every lower node is too.
            if (n > 0 && nodes[n - 1].k == node.k && nodes[n - 1].exercised) {
                EXPECT_TRUE(node.exercised) << theta << " " << node.k << " " << node.j;
            }
            if (node.exercised) {
                EXPECT_EQ(node.value, 100 - node.S);
            }
        }
        EXPECT_GT(exercised, 0);
    }
}

TEST(ThetaScheme, AmericanCallWithoutDividendsHasNoPremium) {
    // Holding a call is worth at least S - K e^(-r tau) > S - K: it is never exercised early, so
    // the American grid is the European one node for node.
    struct Case {
        FdmMethod method;
        double theta, dS, dt;
    };
    const Case cases[] = {
        {FdmMethod::Explicit, 0, 5, 0.025},
        {FdmMethod::Implicit, 1, 1, 0.0025},
        {FdmMethod::Implicit, 0.5, 1, 0.0025},
        {FdmMethod::Implicit, 1, 1, 0.025},
    };
    for (const Case& c : cases) {
        FdmParameters p;
        p.method = c.method;
        p.theta = c.theta;
        p.dS = c.dS;
        p.dt = c.dt;
        p.american = true;
        FdmParameters european = p;
        european.american = false;
        const std::vector<FdmNode> a = run(p), e = run(european);
        ASSERT_EQ(a.size(), e.size());
        for (size_t n = 0; n < a.size(); ++n) {
            EXPECT_FALSE(a[n].exercised);
            EXPECT_EQ(a[n].value, e[n].value);
        }
    }
}

TEST(ThetaScheme, RefusalsBeforeAnyNode) {
    struct Case {
        double theta;
        FdmOptionType type;
        bool american;
        const char* message;
    };
    const Case cases[] = {
        {1.5, FdmOptionType::Call, false, "\u03b8 must lie between 0 and 1"},
        {-0.1, FdmOptionType::Call, false, "\u03b8 must lie between 0 and 1"},
        {NAN, FdmOptionType::Call, false, "\u03b8 must lie between 0 and 1"},
        {1, FdmOptionType::BinaryAbove, true,
         "American exercise is valued for calls and puts only"},
        {1, FdmOptionType::BinaryRange, true,
         "American exercise is valued for calls and puts only"},
    };
    for (const Case& c : cases) {
        FdmParameters p = theta_grid(c.theta, 5, 10);
        p.type = c.type;
        p.american = c.american;
        expect_refused(p, c.message);
    }
    // The explicit scheme's faults: dS = 0 stops after the expiry column.
    FdmParameters p = theta_grid(1, 0, 10);
    int visited = 0;
    EXPECT_THROW(solve_grid(p, [&](const FdmNode&) { ++visited; }), EInvalidOp);
    EXPECT_EQ(visited, 21);
}
