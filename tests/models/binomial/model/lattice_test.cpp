#include "models/binomial/model/lattice.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Records what the evaluation hands to its visitor, in order.
struct Recorder : LatticeVisitor {
    std::vector<LatticeNode> nodes;
    std::vector<LatticeNode> labels;
    struct Terminal {
        int j;
        double S, P, Q;
    };
    std::vector<Terminal> terminals;
    // The order of calls: 'n' node, 't' terminal, 'l' label.
    std::string calls;

    void node(const LatticeNode& n) override {
        nodes.push_back(n);
        calls += 'n';
    }
    void terminal(int j, double S, double P, double Q) override {
        terminals.push_back({j, S, P, Q});
        calls += 't';
    }
    void label(const LatticeNode& n) override {
        labels.push_back(n);
        calls += 'l';
    }
};

LatticeParameters defaults(OptionType option = OptionType::none) {
    LatticeParameters p; // T = 2, n = 2, S0 = 100, u = 1.13, d = 0.93, r = 0.05, K = 100, L = 101
    p.option = option;
    return p;
}

// The tables are large; keep them off the stack as the window does.
std::unique_ptr<Lattice> evaluated(const LatticeParameters& p, Recorder& rec) {
    auto lattice = std::make_unique<Lattice>();
    lattice->evaluate(p, rec);
    return lattice;
}

std::unique_ptr<Lattice> evaluated(const LatticeParameters& p) {
    Recorder rec;
    return evaluated(p, rec);
}

constexpr double tol6 = 1e-6; // values quoted to 6 decimals

} // namespace

// Defaults: dt = 2 / 2 = 1, q = (e^0.05 - 0.93) / (1.13 - 0.93) = 0.606355; terminal prices
// 100 * 1.13^2 = 127.69, 100 * 1.13 * 0.93 = 105.09, 100 * 0.93^2 = 86.49.
TEST(Lattice, DefaultsGiveStepLengthRiskNeutralQAndPrices) {
    Recorder rec;
    auto lattice = evaluated(defaults(), rec);
    EXPECT_DOUBLE_EQ(static_cast<double>(lattice->dt()), 1.0);
    EXPECT_NEAR(static_cast<double>(lattice->q()), 0.606355, tol6);

    const double expected[3][3] = {{127.69, 105.09, 86.49}, {113, 93, 0}, {100, 0, 0}};
    for (int c = 0; c < 3; ++c) {
        const int i = 2 - c;
        for (int j = 0; j <= i; ++j)
            EXPECT_NEAR(lattice->share_price[i][j], expected[c][j], 1e-10) << i << "," << j;
    }
}

// Nodes go column by column from expiry back to time 0, highest price first; each node's
// box comes before its terminal hand-over and its label.
TEST(Lattice, VisitsExpiryFirstHighestPriceFirst) {
    Recorder rec;
    evaluated(defaults(), rec);
    const int order[6][2] = {{2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {0, 0}};
    const double times[6] = {2, 2, 2, 1, 1, 0};
    ASSERT_EQ(rec.nodes.size(), 6u);
    ASSERT_EQ(rec.labels.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(rec.nodes[k].i, order[k][0]);
        EXPECT_EQ(rec.nodes[k].j, order[k][1]);
        EXPECT_EQ(rec.nodes[k].t, times[k]);
        EXPECT_EQ(rec.labels[k].i, order[k][0]);
        EXPECT_EQ(rec.labels[k].j, order[k][1]);
    }
    EXPECT_EQ(rec.calls, "ntlntlntlnlnlnl");
}

// Terminal P = 1/4, 1/2, 1/4; Q = q^2, 2q(1-q), (1-q)^2; R = Q / P.
TEST(Lattice, TerminalProbabilitiesAreHandedOverAtTheirPositions) {
    Recorder rec;
    evaluated(defaults(), rec);
    const double P[3] = {0.25, 0.5, 0.25};
    const double Q[3] = {0.367667, 0.477377, 0.154956};
    const double R[3] = {1.470668, 0.954754, 0.619824};
    const double S[3] = {127.69, 105.09, 86.49};
    ASSERT_EQ(rec.terminals.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(rec.terminals[j].j, j);
        EXPECT_NEAR(rec.terminals[j].S, S[j], 1e-10);
        EXPECT_DOUBLE_EQ(rec.terminals[j].P, P[j]);
        EXPECT_NEAR(rec.terminals[j].Q, Q[j], tol6);
        EXPECT_NEAR(rec.labels[j].R, R[j], tol6);
    }
    // The root is reached with certainty under both measures.
    EXPECT_DOUBLE_EQ(rec.labels[5].P, 1.0);
    EXPECT_DOUBLE_EQ(rec.labels[5].Q, 1.0);
    EXPECT_DOUBLE_EQ(rec.labels[5].R, 1.0);
}

// Worked values of the four options with the default parameters.
TEST(Lattice, ValuesTheFourOptionsByBackwardInduction) {
    struct Case {
        OptionType option;
        double root_value;
        double root_hedge;
    };
    // Root values by hand from the two-step tree with q = 0.606355, discount e^-0.05;
    // the binary [100, 101] pays nowhere (no terminal price lies in [100, 101]).
    const Case cases[] = {
        {OptionType::call, 11.410495, 0.747062},
        {OptionType::put, 1.894237, -0.252938},
        {OptionType::binary_above, 0.764627, std::nan("")},
        {OptionType::binary_band, 0, 0},
        {OptionType::none, 0, 0},
    };
    for (const Case& c : cases) {
        auto lattice = evaluated(defaults(c.option));
        SCOPED_TRACE(static_cast<int>(c.option));
        EXPECT_NEAR(lattice->option_value[0][0], c.root_value, tol6);
        if (!std::isnan(c.root_hedge)) {
            EXPECT_NEAR(lattice->hedge_ratio[0][0], c.root_hedge, tol6);
        }
        if (c.root_value == 0) {
            for (int i = 0; i <= 2; ++i)
                for (int j = 0; j <= i; ++j) {
                    EXPECT_EQ(lattice->option_value[i][j], 0.0);
                    EXPECT_EQ(lattice->hedge_ratio[i][j], 0.0);
                }
        }
    }
}

TEST(Lattice, CallTreeMatchesTheHandComputedColumns) {
    auto lattice = evaluated(defaults(OptionType::call));
    // Payoffs max(0, S - 100) and hedge 1 where the payoff is positive.
    EXPECT_NEAR(lattice->option_value[2][0], 27.69, 1e-10);
    EXPECT_NEAR(lattice->option_value[2][1], 5.09, 1e-10);
    EXPECT_EQ(lattice->option_value[2][2], 0.0);
    EXPECT_EQ(lattice->hedge_ratio[2][0], 1.0);
    EXPECT_EQ(lattice->hedge_ratio[2][1], 1.0);
    EXPECT_EQ(lattice->hedge_ratio[2][2], 0.0);
    // e^-0.05 (q 27.69 + (1 - q) 5.09) and e^-0.05 q 5.09.
    EXPECT_NEAR(lattice->option_value[1][0], 17.877, 5e-4);
    EXPECT_NEAR(lattice->option_value[1][1], 2.936, 5e-4);
    // Put terminal hedge is -1 where the put pays (86.49 only).
    auto put = evaluated(defaults(OptionType::put));
    EXPECT_EQ(put->hedge_ratio[2][0], 0.0);
    EXPECT_EQ(put->hedge_ratio[2][1], 0.0);
    EXPECT_EQ(put->hedge_ratio[2][2], -1.0);
}

// Call minus put is a forward: C - P = S0 - K e^(-rT), whatever the tree.
TEST(Lattice, PutCallParityHolds) {
    struct Case {
        double T;
        int n;
        double S0, u, d, r, K;
    };
    const Case cases[] = {
        {2, 2, 100, 1.13, 0.93, 0.05, 100},  // S0 - K e^-0.1 = 9.516258
        {1, 100, 50, 1.02, 0.985, 0.03, 55}, // a deep lattice
        {3, 7, 80, 1.2, 0.8, 0.0, 90},       // no interest: C - P = S0 - K
    };
    for (const Case& c : cases) {
        LatticeParameters p{c.T, c.n, c.S0, c.u, c.d, c.r, c.K, 0, OptionType::call};
        auto call = evaluated(p);
        p.option = OptionType::put;
        auto put = evaluated(p);
        const double forward = c.S0 - c.K * std::exp(-c.r * c.T);
        EXPECT_NEAR(call->option_value[0][0] - put->option_value[0][0], forward, 1e-9)
            << "T=" << c.T << " n=" << c.n;
    }
    EXPECT_NEAR(100 - 100 * std::exp(-0.1), 9.516258, tol6);
}

// With one step the root's hedge is the slope between the two payoffs:
// call K = 100 on 113 / 93: H = (13 - 0) / (113 - 93) = 0.65, and
// V = e^(-0.1) q 13 with q = (e^0.1 - 0.93) / 0.2 (dt = 2).
TEST(Lattice, OneStepRootHedgeIsThePayoffSlope) {
    LatticeParameters p = defaults(OptionType::call);
    p.n = 1;
    Recorder rec;
    auto lattice = evaluated(p, rec);
    EXPECT_EQ(rec.nodes.size(), 3u);
    EXPECT_NEAR(lattice->hedge_ratio[0][0], 0.65, 1e-12);
    const double q = (std::exp(0.1) - 0.93) / 0.2;
    EXPECT_NEAR(lattice->option_value[0][0], std::exp(-0.1) * q * 13, 1e-12);
}

// A full lattice: 101 terminal nodes handed over at 0..100, 5151 nodes in all, and each
// measure's terminal probabilities add up to 1 (the binomial theorem).
TEST(Lattice, HundredStepsFillEveryTable) {
    LatticeParameters p = defaults(OptionType::call);
    p.n = 100;
    p.u = 1.02;
    p.d = 0.98;
    Recorder rec;
    auto lattice = evaluated(p, rec);
    EXPECT_EQ(rec.nodes.size(), 5151u);
    ASSERT_EQ(rec.terminals.size(), 101u);
    double sum_p = 0, sum_q = 0;
    for (int j = 0; j <= 100; ++j) {
        EXPECT_EQ(rec.terminals[j].j, j);
        sum_p += rec.terminals[j].P;
        sum_q += rec.terminals[j].Q;
    }
    EXPECT_NEAR(sum_p, 1, 1e-12);
    EXPECT_NEAR(sum_q, 1, 1e-12);
    EXPECT_NEAR(lattice->share_price[100][100], 100 * std::pow(0.98, 100), 1e-9);
    EXPECT_EQ(rec.nodes.back().i, 0);
    EXPECT_NEAR(rec.nodes.back().t, 0.0, 1e-12); // a running sum of 100 steps
}

// Cox-Ross-Rubinstein factors u = e^(sigma sqrt(dt)), d = 1/u make the call converge to the
// Black-Scholes price. S0 = K = 100, r = 0.05, sigma = 0.2, T = 1:
// d1 = (0.05 + 0.02) / 0.2 = 0.35, d2 = 0.15,
// C = 100 N(0.35) - 100 e^-0.05 N(0.15) = 10.450584.
TEST(Lattice, CallConvergesToBlackScholes) {
    constexpr double black_scholes = 10.450584;
    auto error_at = [](int n) {
        const double dt = 1.0 / n;
        const double u = std::exp(0.2 * std::sqrt(dt));
        LatticeParameters p{1, n, 100, u, 1 / u, 0.05, 100, 0, OptionType::call};
        return std::abs(evaluated(p)->option_value[0][0] - black_scholes);
    };
    // The error of this tree falls like 1/n at the money.
    EXPECT_LT(error_at(100), 0.025);
    EXPECT_LT(error_at(100), error_at(10) / 4);
}

// P statistics: mean 0.25 127.69 + 0.5 105.09 + 0.25 86.49 = 106.09, sd 14.6007;
// Q statistics: the mean is the forward S0 e^(rT) = 110.517092, sd 14.558325.
TEST(Lattice, TerminalStatisticsUnderBothMeasures) {
    auto lattice = evaluated(defaults());
    const auto p = lattice->terminal_statistics(Measure::P, false);
    const auto q = lattice->terminal_statistics(Measure::Q, false);
    ASSERT_TRUE(p && q);
    EXPECT_NEAR(p->mean, 106.09, 1e-10);
    EXPECT_NEAR(p->sd, 14.6007, 5e-5);
    EXPECT_NEAR(q->mean, 100 * std::exp(0.1), 1e-9);
    EXPECT_NEAR(q->sd, 14.558325, tol6);
    // Of the log price under P: ln 100 + 2 (ln 1.13 + ln 0.93) / 2, sd sqrt(2) (ln 1.13 - ln
    // 0.93) / 2.
    const auto lp = lattice->terminal_statistics(Measure::P, true);
    ASSERT_TRUE(lp);
    EXPECT_NEAR(lp->mean, std::log(100.0) + std::log(1.13) + std::log(0.93), 1e-12);
    EXPECT_NEAR(lp->sd, std::sqrt(2.0) * (std::log(1.13) - std::log(0.93)) / 2, 1e-12);
}

// u = d leaves no risk-neutral probability: the evaluation faults before any node.
// T <= 0 visits no column at all and leaves nothing for the statistics.
TEST(Lattice, DegenerateParameters) {
    Recorder rec;
    LatticeParameters p = defaults();
    p.u = p.d = 0.93;
    Lattice* lattice = new Lattice;
    EXPECT_THROW(lattice->evaluate(p, rec), EZeroDivide);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_THROW(risk_neutral_q(1.0, 1.0, 0.0, 1.0), EInvalidOp); // 0 / 0

    for (double T : {0.0, -1.0}) {
        p = defaults();
        p.T = T;
        Recorder none;
        lattice->evaluate(p, none);
        EXPECT_TRUE(none.calls.empty()) << T;
        EXPECT_FALSE(lattice->terminal_statistics(Measure::P, false).has_value());
    }
    delete lattice;
}

// u = e^(0.2 + 0.08) = 1.323130, d = e^(0.08 - 0.2) = 0.886920 with dt = 1.
TEST(Lattice, CalibratesUpAndDownFromDriftAndVolatility) {
    const UpDown f = calibrate_up_down(0.08, 0.2, 2, 2);
    EXPECT_NEAR(f.u, 1.323130, tol6);
    EXPECT_NEAR(f.d, 0.886920, tol6);
    const UpDown g = calibrate_up_down(0.08, 0.2, 2, 3);
    EXPECT_NEAR(g.u, std::exp(0.08 * 2 / 3 + 0.2 * std::sqrt(2.0 / 3)), 1e-12);
    EXPECT_NEAR(g.d, std::exp(0.08 * 2 / 3 - 0.2 * std::sqrt(2.0 / 3)), 1e-12);
    EXPECT_THROW(calibrate_up_down(0.08, 0.2, -2, 2), EInvalidOp); // sqrt of a negative step
}

TEST(Lattice, StepCountIsKeptInRange) {
    EXPECT_EQ(clamp_step_count(0), 1);
    EXPECT_EQ(clamp_step_count(-5), 1);
    EXPECT_EQ(clamp_step_count(57), 57);
    EXPECT_EQ(clamp_step_count(1000), 100);
}

// The American put at the defaults, by hand. dt = 1, q = (e^0.05 - 0.93) / 0.2 = 0.6063555,
// e^-0.05 = 0.9512294. Payoffs at expiry max(0, 100 - S): 0, 0, 13.51.
//   (1, 0), S = 113: holding is worth e^-0.05 (q 0 + (1 - q) 0) = 0, exercising 0: hold.
//   (1, 1), S = 93:  holding is worth e^-0.05 (1 - q) 13.51 = 5.058769 (the European value),
//                    exercising 100 - 93 = 7 > 5.058769: exercise, V = 7.
//   (0, 0), S = 100: holding is worth e^-0.05 (1 - q) 7 = 2.621124, exercising 0: hold.
// European root 1.894237, so the early-exercise premium is 2.621124 - 1.894237 = 0.726887.
// The hedge follows the American values: H(0, 0) = (0 - 7) / (113 - 93) = -0.35, while
// H(1, 1) = (0 - 13.51) / (105.09 - 86.49) = -0.726344 as for the European put.
TEST(AmericanLattice, PutAtTheDefaultsExercisesAtTheDownNode) {
    LatticeParameters p = defaults(OptionType::put);
    p.american = true;
    Recorder rec;
    auto lattice = evaluated(p, rec);
    EXPECT_EQ(lattice->option_value[1][0], 0.0);
    EXPECT_NEAR(lattice->option_value[1][1], 7, 1e-12);
    EXPECT_NEAR(lattice->european_value[1][1], 5.058769, tol6);
    EXPECT_NEAR(lattice->option_value[0][0], 2.621124, tol6);
    EXPECT_NEAR(lattice->european_value[0][0], 1.894237, tol6);
    EXPECT_NEAR(lattice->hedge_ratio[0][0], -0.35, 1e-12);
    EXPECT_NEAR(lattice->hedge_ratio[1][1], -0.726344, tol6);
    // Only the down node at t = 1 is exercised; the visitor sees V and the European value.
    for (const LatticeNode& n : rec.nodes) {
        EXPECT_EQ(n.exercise, n.i == 1 && n.j == 1) << n.i << "," << n.j;
        EXPECT_EQ(n.V, lattice->option_value[n.i][n.j]);
        EXPECT_EQ(n.european, lattice->european_value[n.i][n.j]);
    }
    EXPECT_NEAR(rec.nodes.back().V - rec.nodes.back().european, 0.726887, tol6);
}

// Binaries pay 1 at the first node in their range: at the defaults S0 = K = 100 is already in
// [100, infinity) and in [100, 101], so both pay 1 at once (European values 0.764627 and 0).
TEST(AmericanLattice, BinariesPayAtTheFirstNodeInRange) {
    for (const OptionType option : {OptionType::binary_above, OptionType::binary_band}) {
        LatticeParameters p = defaults(option);
        p.american = true;
        Recorder rec;
        auto lattice = evaluated(p, rec);
        EXPECT_EQ(lattice->option_value[0][0], 1.0);
        EXPECT_TRUE(rec.nodes.back().exercise);
    }
    // Above K = 110 only 113 and 127.69 lie: the up node at t = 1 pays 1 there and then.
    LatticeParameters p = defaults(OptionType::binary_above);
    p.american = true;
    p.K = 110;
    auto lattice = evaluated(p);
    EXPECT_EQ(lattice->option_value[1][0], 1.0);
    const double q = (std::exp(0.05) - 0.93) / 0.2;
    EXPECT_NEAR(lattice->option_value[0][0], std::exp(-0.05) * q, 1e-12);
}

// Across lattices: an American option is never worth less than its European twin nor than
// exercising at once, at any node; a call on a share without dividends is never exercised
// early (at r > 0 holding is worth at least S - K e^(-r tau) > S - K), so its premium is
// exactly 0. The put on a deep CRR lattice (S0 = 100, K = 110, T = 1, r = 0.05, sigma = 0.2,
// n = 50) against an independent 40-digit backward induction: American 11.98282891,
// European 10.69593259.
TEST(AmericanLattice, NeverBelowEuropeanOrExerciseAndCallsHoldOn) {
    const double u50 = std::exp(0.2 * std::sqrt(1.0 / 50));
    const LatticeParameters lattices[] = {
        defaults(),
        {1, 50, 100, u50, 1 / u50, 0.05, 110, 0},
        {2, 7, 80, 1.2, 0.8, 0.03, 90, 95},
        {3, 100, 100, 1.02, 0.985, 0.01, 100, 104},
    };
    for (const LatticeParameters& base : lattices) {
        for (const OptionType option : {OptionType::call, OptionType::put, OptionType::binary_above,
                                        OptionType::binary_band}) {
            SCOPED_TRACE(testing::Message() << "n " << base.n << " option " << int(option));
            LatticeParameters p = base;
            p.option = option;
            auto european = evaluated(p);
            p.american = true;
            Recorder rec;
            auto american = evaluated(p, rec);
            int exercised = 0;
            for (const LatticeNode& n : rec.nodes) {
                EXPECT_EQ(n.european, european->option_value[n.i][n.j]);
                EXPECT_GE(n.V, n.european);
                exercised += n.exercise;
                // Exercising at once is always open to the holder.
                double now = 0;
                if (option == OptionType::call)
                    now = std::max(0.0, n.S - p.K);
                else if (option == OptionType::put)
                    now = std::max(0.0, p.K - n.S);
                EXPECT_GE(n.V, now - 1e-12 * n.S);
                if (option == OptionType::call) {
                    EXPECT_EQ(n.V, n.european);
                }
            }
            if (option == OptionType::call) {
                EXPECT_EQ(exercised, 0);
            }
            if (option == OptionType::put && p.n == 50) {
                EXPECT_NEAR(american->option_value[0][0], 11.98282891, 1e-8);
                EXPECT_NEAR(european->option_value[0][0], 10.69593259, 1e-8);
            }
        }
    }
}
