#include "models/fdm/model/fdm_solver.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs the solver and keeps every node in the order visited.
std::vector<FdmNode> run(const FdmParameters& p) {
    std::vector<FdmNode> nodes;
    solve_explicit(p, [&](const FdmNode& n) { nodes.push_back(n); });
    return nodes;
}

FdmParameters with_type(FdmOptionType type) {
    FdmParameters p;
    p.type = type;
    return p;
}

} // namespace

TEST(FdmSolver, DefaultGridVisitsTheTriangleFromExpiryBackHighestPriceFirst) {
    EXPECT_NEAR(static_cast<double>(continuous_rate(0.05)), 0.048790, 5e-7); // ln 1.05
    const std::vector<FdmNode> nodes = run(FdmParameters{});
    ASSERT_EQ(nodes.size(), 121u); // 1 + 3 + ... + 21 = 11^2

    // Order: k = 10, 9, ..., 0 and within each j = k, k - 1, ..., -k.
    size_t n = 0;
    for (int k = 10; k >= 0; --k)
        for (int j = k; j >= -k; --j, ++n) {
            ASSERT_EQ(nodes[n].k, k) << n;
            ASSERT_EQ(nodes[n].j, j) << n;
            EXPECT_NEAR(nodes[n].t, k * 0.025, 1e-12);
            EXPECT_EQ(nodes[n].S, 100 + 5 * j);
            EXPECT_EQ(nodes[n].has_greeks, k != 10);
        }

    // Expiry column: prices 150 down to 50, the call payoff max(S - 100, 0).
    EXPECT_EQ(nodes.front().S, 150);
    EXPECT_EQ(nodes[20].S, 50);
    for (int n = 0; n <= 20; ++n)
        EXPECT_EQ(nodes[n].value, std::max(nodes[n].S - 100, 0.0));
}

TEST(FdmSolver, RootValuesOfTheFourOptionTypes) {
    // Hand-checked values of the scheme at the defaults (T = 0.25, dt = 0.025, S0 = K = 100,
    // dS = 5, i = 0.05, sigma = 0.2, L = 101).
    struct Case {
        FdmOptionType type;
        double value, delta, gamma; // NaN: not checked
    };
    const double x = NAN;
    const Case cases[] = {
        // type                       V(0,0)  D       G
        {FdmOptionType::Call, 4.5208, 0.5621, 0.04131},
        {FdmOptionType::Put, 3.3092, -0.4379, 0.04131}, // delta: call delta - 1, same gamma
        {FdmOptionType::BinaryAbove, 0.6208, x, x},
        {FdmOptionType::BinaryRange, 0.1955, x, x}, // only S = 100 lies in [100, 101]
    };
    for (const Case& c : cases) {
        const FdmNode root = run(with_type(c.type)).back();
        SCOPED_TRACE(static_cast<int>(c.type));
        ASSERT_EQ(root.k, 0);
        ASSERT_EQ(root.j, 0);
        EXPECT_NEAR(root.value, c.value, 5e-5);
        if (!std::isnan(c.delta)) {
            EXPECT_NEAR(root.delta, c.delta, 5e-5);
        }
        if (!std::isnan(c.gamma)) {
            EXPECT_NEAR(root.gamma, c.gamma, 5e-6);
        }
    }
}

TEST(FdmSolver, CallMinusPutDiscountsTheStrikeByOnePlusRDtPerStep) {
    // A linear payoff has zero gamma, so each step back divides by (1 + r dt) exactly:
    // C - P = S0 - K / (1 + r dt)^N.
    struct Case {
        double i, K;
    };
    for (const Case& c : {Case{0.05, 100}, Case{0.05, 90}, Case{0.0, 110}}) {
        FdmParameters call;
        call.i = c.i;
        call.K = c.K;
        FdmParameters put = call;
        put.type = FdmOptionType::Put;
        const double r = std::log1p(c.i);
        const double parity = 100 - c.K / std::pow(1 + r * 0.025, 10);
        EXPECT_NEAR(run(call).back().value - run(put).back().value, parity, 1e-10) << c.K;
    }
    // The worked figure: 100 - 100 / (1 + 0.048790 * 0.025)^10.
    EXPECT_NEAR(run(FdmParameters{}).back().value - run(with_type(FdmOptionType::Put)).back().value,
                1.211611, 5e-7);
}

TEST(FdmSolver, PayoffsAtTheirEdges) {
    struct Case {
        FdmOptionType type;
        double S, expected;
    };
    const Case cases[] = {
        {FdmOptionType::Call, 104, 4},
        {FdmOptionType::Call, 96, 0},
        {FdmOptionType::Put, 96, 4},
        {FdmOptionType::Put, 104, 0},
        {FdmOptionType::BinaryAbove, 100, 1},
        {FdmOptionType::BinaryAbove, 99.99, 0},
        {FdmOptionType::BinaryRange, 100, 1},
        {FdmOptionType::BinaryRange, 101, 1},
        {FdmOptionType::BinaryRange, 101.01, 0},
        {FdmOptionType::BinaryRange, 99.99, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<double>(fdm_payoff(c.type, c.S, 100, 101)), c.expected)
            << static_cast<int>(c.type) << " at " << c.S;
}

TEST(FdmSolver, StepCountRoundsHalvesAwayFromZero) {
    struct Case {
        double T, dt;
        int N;
        size_t nodes;  // (N + 1)^2, none for N < 0
        double last_t; // time of the expiry column
    };
    const Case cases[] = {
        {0.26, 0.025, 10, 121, 0.25},     // 10.4 rounds down: the grid ends before T
        {0.0125, 0.025, 1, 4, 0.025},     // 0.5 rounds up: the grid ends after T
        {0.01, 0.025, 0, 1, 0},           // only the expiry node at S0, time 0
        {0.25, -0.025, -10, 0, 0},        // T and dt of opposite signs: nothing
        {0.25, 0.0025, 100, 10201, 0.25}, // the largest grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        EXPECT_EQ(time_step_count(c.T, c.dt), c.N);
        FdmParameters p;
        p.T = c.T;
        p.dt = c.dt;
        const std::vector<FdmNode> nodes = run(p);
        ASSERT_EQ(nodes.size(), c.nodes);
        if (!nodes.empty()) {
            EXPECT_NEAR(nodes.front().t, c.last_t, 1e-12);
        }
    }
    // N = 0: the single node is the payoff at S0 and carries no delta or gamma.
    FdmParameters p;
    p.T = 0.01;
    p.K = 90;
    const std::vector<FdmNode> single = run(p);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].value, 10);
    EXPECT_FALSE(single[0].has_greeks);
}

TEST(FdmSolver, FaultsStopTheEvaluationWithTheirMessage) {
    struct Case {
        const char* name;
        double T, dt, dS;
        std::string message;
        size_t nodes_before; // visited before the fault
    };
    const Case cases[] = {
        {"dt = 0", 0.25, 0, 5, "Floating point division by zero", 0},
        {"T = dt = 0", 0, 0, 5, "Invalid floating point operation", 0},
        // Every expiry node lies at S0; the first delta is then 0 / 0.
        {"dS = 0", 0.25, 0.025, 0, "Invalid floating point operation", 21},
        // 0.25 / 0.0024 = 104.17: refused before any node.
        {"N = 104", 0.25, 0.0024, 5, "At most 100 time steps: T / dt gives 104", 0},
        {"N = 101", 0.2525, 0.0025, 5, "At most 100 time steps: T / dt gives 101", 0},
        // The highest price 100 + 10 * 1e308 lies beyond the double range.
        {"S beyond range", 0.25, 0.025, 1e308, "Floating point overflow", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FdmParameters p;
        p.T = c.T;
        p.dt = c.dt;
        p.dS = c.dS;
        std::vector<FdmNode> nodes;
        try {
            solve_explicit(p, [&](const FdmNode& n) { nodes.push_back(n); });
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(nodes.size(), c.nodes_before);
    }
}

TEST(FdmSolver, RateWithoutALogarithmIsZero) {
    // 1 + i <= 0 has no logarithm: the rate falls back to 0, and the grid is that of i = 0.
    EXPECT_EQ(static_cast<double>(continuous_rate(-1)), 0);
    EXPECT_EQ(static_cast<double>(continuous_rate(-2.5)), 0);
    FdmParameters none;
    none.i = -1;
    FdmParameters zero;
    zero.i = 0;
    EXPECT_EQ(run(none).back().value, run(zero).back().value);
    // With r = 0 the call and put at the money are worth the same (C - P = S0 - K = 0).
    FdmParameters put = none;
    put.type = FdmOptionType::Put;
    EXPECT_NEAR(run(none).back().value, run(put).back().value, 1e-12);
}

TEST(FdmSolver, CallApproachesBlackScholesAsTheGridIsRefined) {
    // Black-Scholes at S = K = 100, T = 0.25, sigma = 0.2, r = ln 1.05:
    // d1 = (r + sigma^2 / 2) T / (sigma sqrt T) = 0.171975, d2 = d1 - 0.1 = 0.071975,
    // C = S N(d1) - K e^{-rT} N(d2) = 4.599185.
    const double black_scholes = 4.599185;
    struct Case {
        double dS, dt; // sigma^2 S^2 dt / dS^2 at S0 stays below 1
        double tolerance;
    };
    const Case cases[] = {
        {5, 0.025, 0.1},
        {2.5, 0.00625, 0.03},
        {1.25, 0.0025, 0.005},
    };
    double previous_error = INFINITY;
    for (const Case& c : cases) {
        FdmParameters p;
        p.dS = c.dS;
        p.dt = c.dt;
        const double error = std::fabs(run(p).back().value - black_scholes);
        EXPECT_LT(error, c.tolerance) << "dS = " << c.dS;
        EXPECT_LT(error, previous_error) << "dS = " << c.dS;
        previous_error = error;
    }
}

TEST(FdmSolver, UnstableChoicesAreStillComputed) {
    // sigma^2 S^2 dt / dS^2 = 0.04 * 100^2 * 0.0025 / 0.5^2 = 4 at S0: the scheme oscillates,
    // but no stability condition stops it.
    FdmParameters p;
    p.dS = 0.5;
    p.dt = 0.0025;
    const std::vector<FdmNode> nodes = run(p);
    ASSERT_EQ(nodes.size(), 10201u);
    EXPECT_GT(std::fabs(nodes.back().value), 1e6);
}
