// The lattice table against identities that hold exactly on a binomial tree, whatever the
// parameters: put-call parity for European options, C - P = S0 - K e^(-r T), at every node
// with S in place of S0 and the remaining term; and probabilities that add up to 1 at every
// time step under P and under Q.

#include "models/binomial/model/binomial_csv.h"
#include "strict_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {
CsvRows table_for(OptionType option, int n) {
    LatticeParameters p;
    p.n = n;
    p.option = option;
    return read_csv_with_header(lattice_csv(p).csv());
}
} // namespace

TEST(LatticeCsv, PutCallParityAndProbabilitiesAtEveryNode) {
    for (const int n : {1, 2, 7, 40}) {
        SCOPED_TRACE(n);
        const LatticeParameters p; // T = 2, S0 = K = 100, r = 0.05
        const CsvRows calls = table_for(OptionType::call, n);
        const CsvRows puts = table_for(OptionType::put, n);
        ASSERT_EQ(calls.rows.size(), static_cast<std::size_t>((n + 1) * (n + 2) / 2));
        ASSERT_EQ(puts.rows.size(), calls.rows.size());
        std::map<int, double> sum_p, sum_q;
        for (std::size_t r = 0; r < calls.rows.size(); ++r) {
            const auto& c = calls.rows[r];
            const auto& q = puts.rows[r];
            ASSERT_EQ(c.at("i"), q.at("i"));
            ASSERT_EQ(c.at("j"), q.at("j"));
            const int i = std::stoi(c.at("i"));
            const double S = csv_double(c.at("S"));
            const double remaining = p.T - i * (p.T / n);
            const double parity = S - p.K * std::exp(-p.r * remaining);
            EXPECT_NEAR(csv_double(c.at("option_value")) - csv_double(q.at("option_value")), parity,
                        1e-9 * S);
            // Delta of C - P is 1: the call's and the put's hedges differ by one share.
            if (i < n) {
                EXPECT_NEAR(csv_double(c.at("hedge_ratio")) - csv_double(q.at("hedge_ratio")), 1,
                            1e-9);
            }
            sum_p[i] += csv_double(c.at("P"));
            sum_q[i] += csv_double(c.at("Q"));
        }
        for (int i = 0; i <= n; ++i) {
            EXPECT_NEAR(sum_p[i], 1, 1e-12) << i;
            EXPECT_NEAR(sum_q[i], 1, 1e-12) << i;
        }
    }
}

// With no option chosen there is nothing to value: those columns are empty, the others not.
TEST(LatticeCsv, NoOptionLeavesValueAndHedgeEmpty) {
    const CsvRows t = table_for(OptionType::none, 3);
    for (const auto& row : t.rows) {
        EXPECT_EQ(row.at("option_value"), "");
        EXPECT_EQ(row.at("hedge_ratio"), "");
        EXPECT_NE(row.at("dQ/dP"), "");
    }
}

// The American put at the defaults exercises at the down node at t = 1 only (13.51 discounted
// and weighted is 5.06 < 100 - 93 = 7); every row says whether the option was American, and
// the expiry column, where nothing is left to hold, has no exercise field.
TEST(LatticeCsv, AmericanFlagInEveryRowAndExerciseFlagPerNode) {
    struct Case {
        OptionType option;
        bool american;
        const char* flag;
        const char* exercise_at_down_node; // node (1, 1)
    };
    const Case cases[] = {
        {OptionType::put, true, "1", "1"},
        {OptionType::put, false, "0", "0"},
        {OptionType::call, true, "1", "0"},
        {OptionType::none, true, "1", ""}, // nothing to exercise
    };
    for (const Case& c : cases) {
        LatticeParameters p;
        p.option = c.option;
        p.american = c.american;
        const CsvRows t = read_csv_with_header(lattice_csv(p).csv());
        ASSERT_EQ(t.rows.size(), 6u);
        for (const auto& row : t.rows) {
            const int i = std::stoi(row.at("i"));
            const int j = std::stoi(row.at("j"));
            SCOPED_TRACE(testing::Message()
                         << int(c.option) << " " << c.american << " node " << i << "," << j);
            EXPECT_EQ(row.at("american"), c.flag);
            const char* exercise = c.option == OptionType::none ? "" : "0";
            if (i == 2)
                exercise = "";
            else if (i == 1 && j == 1)
                exercise = c.exercise_at_down_node;
            EXPECT_EQ(row.at("exercise"), exercise);
        }
    }
}

// Times are step coordinates i T / n written to 15 digits: over T = 0.3 in three steps they read
// 0, 0.1, 0.2 and 0.3, not the 0.10000000000000002 and 2.8e-17 that counting 0.3 down by 0.3 / 3
// gives, nor the 0.19999999999999998 of 2 (0.3 / 3) in full.
TEST(LatticeCsv, TimesAreCleanStepCoordinates) {
    LatticeParameters p;
    p.T = 0.3;
    p.n = 3;
    p.option = OptionType::call;
    const CsvRows t = read_csv_with_header(lattice_csv(p).csv());
    const char* expected[4] = {"0", "0.1", "0.2", "0.3"};
    ASSERT_EQ(t.rows.size(), 10u);
    for (const auto& row : t.rows)
        EXPECT_EQ(row.at("t"), expected[std::stoi(row.at("i"))]);
}
