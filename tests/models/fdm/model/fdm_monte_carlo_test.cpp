// Monte Carlo on the grid's nodes against Black-Scholes at each node's own price and time to
// expiry: for a call C = S N(d1) - K e^(-r tau) N(d2) and so on (numeric/black_scholes.h, the
// closed forms, which share nothing with the sampling).

#include "expect_refused.h"
#include "models/fdm/model/fdm_monte_carlo.h"

#include "numeric/black_scholes.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

FdmParameters monte_carlo(FdmOptionType type) {
    FdmParameters p;
    p.method = FdmMethod::MonteCarlo;
    p.type = type;
    return p;
}

std::vector<FdmNode> run(const FdmParameters& p) {
    std::vector<FdmNode> nodes;
    solve_grid(p, [&](const FdmNode& n) { nodes.push_back(n); });
    return nodes;
}

} // namespace

TEST(FdmMonteCarlo, WithinThreeStandardErrorsOfBlackScholesAtSeveralNodes) {
    // The default grid (N = 10, dt = 0.025, dS = 5, 10 000 runs) with L = 110 for a band that
    // holds samples. At the root and a few other nodes each type within 3 standard errors; none of
    // the 440 nodes before expiry beyond 4.5 (a column's nodes share their samples, so their
    // errors are not independent).
    const std::pair<int, int> chosen[] = {{0, 0}, {5, -3}, {5, 4}, {9, -2}};
    int count = 0;
    double largest = 0;
    for (FdmOptionType type : {FdmOptionType::Call, FdmOptionType::Put, FdmOptionType::BinaryAbove,
                               FdmOptionType::BinaryRange}) {
        FdmParameters p = monte_carlo(type);
        p.L = 110;
        std::map<std::pair<int, int>, FdmNode> grid;
        for (const FdmNode& n : run(p))
            grid.emplace(std::make_pair(n.k, n.j), n);
        ASSERT_EQ(grid.size(), 121u);
        for (const auto& [at, n] : grid) {
            if (n.k == 10)
                continue;
            BlackScholesInputs in;
            in.S = 100 + 5 * n.j;
            in.K = 100;
            in.L = 110;
            in.T = (10 - n.k) * 0.025;
            in.r = std::log(1.05);
            in.sigma = 0.2;
            const double exact =
                static_cast<double>(black_scholes(black_scholes_option(type), in).value);
            ASSERT_TRUE(n.has_std_error);
            if (n.std_error == 0) { // no sample paid (or all paid alike): far from the strikes
                EXPECT_NEAR(n.value, exact, 1e-4) << n.k << " " << n.j;
                continue;
            }
            const double z = (n.value - exact) / n.std_error;
            ++count;
            largest = std::max(largest, std::fabs(z));
            for (auto node : chosen)
                if (node == at) {
                    EXPECT_LT(std::fabs(z), 3) << static_cast<int>(type) << ": " << n.k << ", "
                                               << n.j << ": " << n.value << " " << exact;
                }
        }
    }
    EXPECT_GT(count, 300);
    EXPECT_LT(largest, 4.5);
}

TEST(FdmMonteCarlo, ExpiryColumnIsThePayoffWithoutError) {
    for (const FdmNode& n : run(monte_carlo(FdmOptionType::Put))) {
        if (n.k != 10)
            continue;
        EXPECT_EQ(n.value, std::max(100 - n.S, 0.0));
        EXPECT_EQ(n.std_error, 0);
        EXPECT_FALSE(n.has_greeks);
    }
}

TEST(FdmMonteCarlo, EveryNodeOfAColumnUsesTheSameSamples) {
    // Call minus put is e^(-r tau) (S mean(G) - K) with the column's own samples: exactly linear
    // in S down a column only when every node sees the same G's.
    const std::vector<FdmNode> call = run(monte_carlo(FdmOptionType::Call));
    const std::vector<FdmNode> put = run(monte_carlo(FdmOptionType::Put));
    ASSERT_EQ(call.size(), put.size());
    for (size_t n = 2; n < call.size(); ++n) {
        if (call[n].k != call[n - 2].k || call[n].k == 10)
            continue;
        const double a = call[n - 2].value - put[n - 2].value;
        const double b = call[n - 1].value - put[n - 1].value;
        const double c = call[n].value - put[n].value;
        EXPECT_NEAR(a - 2 * b + c, 0, 1e-11) << call[n].k << " " << call[n].j;
    }
}

TEST(FdmMonteCarlo, RepaintsRepeatTheEstimatesAndLeaveTheProgramSequenceAlone) {
    reset_random_seed_for_tests(12345);
    const std::vector<FdmNode> first = run(monte_carlo(FdmOptionType::Call));
    EXPECT_EQ(random_seed(), 12345u);
    uniform_real(); // the program's sequence moves on; the estimates do not
    const std::vector<FdmNode> second = run(monte_carlo(FdmOptionType::Call));
    ASSERT_EQ(first.size(), second.size());
    for (size_t n = 0; n < first.size(); ++n) {
        EXPECT_EQ(first[n].value, second[n].value);
        EXPECT_EQ(first[n].std_error, second[n].std_error);
    }
    reset_random_seed_for_tests();
}

TEST(FdmMonteCarlo, RootEstimatesMatchTheGridAndCarryTheirErrors) {
    // The root recomputed sample by sample from the same random numbers as the grid's last
    // column: the same value and standard error; delta and gamma within 3 standard errors of
    // Black-Scholes at the root's prices S0 +- dS (central differences of the exact value).
    const FdmParameters p = monte_carlo(FdmOptionType::Call);
    const FdmNode grid_root = run(p).back();
    const FdmMonteCarloRoot root = monte_carlo_root(p);
    EXPECT_NEAR(root.value, grid_root.value, 1e-12);
    EXPECT_NEAR(root.value_error, grid_root.std_error, 1e-12);
    EXPECT_NEAR(root.delta, grid_root.delta, 1e-12);
    EXPECT_NEAR(root.gamma, grid_root.gamma, 1e-12);
    ASSERT_TRUE(root.has_greeks);
    auto exact = [](double S) {
        BlackScholesInputs in;
        in.S = S;
        in.T = 0.25;
        in.r = std::log(1.05);
        return static_cast<double>(black_scholes(BlackScholesOption::call, in).value);
    };
    const double delta = (exact(105) - exact(95)) / 10;
    const double gamma = (exact(105) - 2 * exact(100) + exact(95)) / 25;
    EXPECT_LT(std::fabs(root.delta - delta), 3 * root.delta_error);
    EXPECT_LT(std::fabs(root.gamma - gamma), 3 * root.gamma_error);
    EXPECT_GT(root.delta_error, 0);
}

TEST(FdmMonteCarlo, StandardErrorShrinksAsTheSquareRootOfTheRuns) {
    FdmParameters p = monte_carlo(FdmOptionType::Call);
    p.runs = 2500;
    const double coarse = run(p).back().std_error;
    p.runs = 40000;
    const double fine = run(p).back().std_error;
    EXPECT_NEAR(coarse / fine, 4, 0.4);
}

TEST(FdmMonteCarlo, RefusalsBeforeAnyNode) {
    struct Case {
        int runs;
        bool american;
        const char* message;
    };
    const Case cases[] = {
        {1, false, "runs must be a whole number from 2 to 100000"},
        {100001, false, "runs must be a whole number from 2 to 100000"},
        {1000, true, "American exercise needs a grid: Monte Carlo samples the price at expiry"},
    };
    for (const Case& c : cases) {
        FdmParameters p = monte_carlo(FdmOptionType::Put);
        p.runs = c.runs;
        p.american = c.american;
        expect_refused(p, c.message);
    }
    // dS = 0: every node at S0; the expiry column, then 0 / 0 at the first delta.
    FdmParameters p = monte_carlo(FdmOptionType::Call);
    p.dS = 0;
    int visited = 0;
    EXPECT_THROW(solve_grid(p, [&](const FdmNode&) { ++visited; }), EInvalidOp);
    EXPECT_EQ(visited, 21);
}
