// The binomial session on its own: the step count the distribution reads, the chart's inputs,
// and the lattice's evaluation with its terminal column and the parameters it applies.
//
// The defaults (T = 2, n = 2, S0 = 100, u = 1.13, d = 0.93, r = 0.05) have dt = 1 and
// q = (e^0.05 - 0.93) / (1.13 - 0.93) = 0.6063555 (by hand); terminal prices 127.69, 105.09 and
// 86.49, P = 0.25, 0.5, 0.25 and Q = q^2, 2 q (1 - q), (1 - q)^2.

#include "models/binomial/model/binomial_session.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// Counts what the lattice hands on.
class CountingVisitor : public LatticeVisitor {
  public:
    void node(const LatticeNode&) override { ++nodes; }
    void terminal(int, double, double, double) override { ++terminals; }
    void label(const LatticeNode&) override { ++labels; }
    int nodes = 0;
    int terminals = 0;
    int labels = 0;
};

int rows(const CsvTable& table) {
    std::istringstream in(table.csv());
    std::string line;
    int count = -1; // the header
    while (std::getline(in, line))
        ++count;
    return count;
}

} // namespace

TEST(BinomialSession, StepCountIsClampedAndReportsAChangeOnlyWhenItMoves) {
    BinomialSession s;
    EXPECT_EQ(s.step_count(), 2);
    struct Case {
        int set;
        int kept;
        bool changed;
    };
    const Case cases[] = {{2, 2, false},  {5, 5, true},     {0, 1, true},
                          {-3, 1, false}, {101, 100, true}, {100, 100, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.set_step_count(c.set).distribution, c.changed) << c.set;
        EXPECT_EQ(s.step_count(), c.kept) << c.set;
    }
}

TEST(BinomialSession, EvaluationFillsTheTerminalColumnAndAppliesItsParameters) {
    BinomialSession s;
    EXPECT_FALSE(s.has_distribution());
    EXPECT_FALSE(s.applied());
    CountingVisitor visitor;
    const LatticeParameters p;
    const BinomialChanges changes = s.evaluate(p, visitor);
    EXPECT_TRUE(changes.lattice);
    EXPECT_TRUE(changes.distribution);
    ASSERT_TRUE(s.applied());
    EXPECT_EQ(*s.applied(), p);
    // Every node reaches the painter, the terminal ones twice.
    EXPECT_EQ(visitor.nodes, 6);
    EXPECT_EQ(visitor.labels, 6);
    EXPECT_EQ(visitor.terminals, 3);

    const double q = (std::exp(0.05) - 0.93) / 0.2;
    const double price[] = {127.69, 105.09, 86.49};
    const double P[] = {0.25, 0.5, 0.25};
    const double Q[] = {q * q, 2 * q * (1 - q), (1 - q) * (1 - q)};
    const TerminalTables& t = s.terminal();
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(t.price[j], price[j], 1e-10) << j;
        EXPECT_NEAR(t.p[j], P[j], 1e-15) << j;
        EXPECT_NEAR(t.q[j], Q[j], 1e-12) << j;
    }
    EXPECT_TRUE(s.has_distribution());
    EXPECT_EQ(rows(s.lattice_table()), 6);
    EXPECT_EQ(rows(s.distribution_table()), 3);
}

// A shorter lattice after a longer one overwrites positions 0..n only; the distribution reads
// as many positions as the step count says, whichever lattice wrote them.
TEST(BinomialSession, TablesKeepALongerLatticesEntriesAboveTheStepCount) {
    BinomialSession s;
    CountingVisitor visitor;
    LatticeParameters p;
    p.n = 3;
    s.evaluate(p, visitor);
    p.n = 2;
    s.evaluate(p, visitor);
    EXPECT_NEAR(s.terminal().price[3], 100 * std::pow(0.93, 3), 1e-10);
    EXPECT_NEAR(s.terminal().price[2], 86.49, 1e-10);
    s.set_step_count(2);
    EXPECT_EQ(rows(s.distribution_table()), 3);
    s.set_step_count(3);
    EXPECT_EQ(rows(s.distribution_table()), 4);
}

// u = d has no risk-neutral q: the walk stops before any node, nothing is applied, the
// tables keep the last distribution and there are no lattice numbers to save.
TEST(BinomialSession, RefusedParametersApplyNothing) {
    BinomialSession s;
    CountingVisitor visitor;
    s.evaluate(LatticeParameters{}, visitor);
    const double top = s.terminal().price[0];
    LatticeParameters flat;
    flat.u = 1;
    flat.d = 1;
    visitor = CountingVisitor{};
    EXPECT_THROW(s.evaluate(flat, visitor), EZeroDivide);
    EXPECT_EQ(visitor.nodes, 0);
    EXPECT_FALSE(s.applied());
    EXPECT_EQ(s.terminal().price[0], top);
    try {
        s.lattice_table();
        ADD_FAILURE() << "a lattice table without a lattice";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "There are no numbers to save: the lattice has not been drawn completely");
    }
    // A paint that has begun withdraws the last lattice until it completes.
    s.evaluate(LatticeParameters{}, visitor);
    s.forget_applied();
    EXPECT_FALSE(s.applied());
}

// T <= 0 gives no column at all: the walk completes and applies, the distribution is
// untouched and stays empty before any other evaluation.
TEST(BinomialSession, NoTermGivesNoDistribution) {
    BinomialSession s;
    CountingVisitor visitor;
    LatticeParameters p;
    p.T = 0;
    const BinomialChanges changes = s.evaluate(p, visitor);
    EXPECT_TRUE(changes.lattice);
    EXPECT_FALSE(changes.distribution);
    EXPECT_TRUE(s.applied());
    EXPECT_FALSE(s.has_distribution());
    try {
        s.distribution_table();
        ADD_FAILURE() << "a distribution table before any distribution";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "There are no numbers to save: the lattice has not been evaluated yet");
    }
}

// The chart takes the recorded inputs with its own N; a recorded error is raised with its
// text until inputs that read are recorded again.
TEST(BinomialSession, ChartSettingIsTheRecordedInputsOrTheirError) {
    BinomialSession s;
    EXPECT_EQ(s.chart_setting(7).N, 7);
    ConvergenceSetting in;
    in.lattice.K = 110;
    in.lattice.option = OptionType::put;
    in.s = 0.3;
    in.hedge = true;
    s.set_chart_inputs(in);
    ConvergenceSetting expected = in;
    expected.N = 50;
    EXPECT_EQ(s.chart_setting(50), expected);

    s.set_chart_inputs_error("'two' is not a valid floating point value");
    try {
        s.chart_setting(50);
        ADD_FAILURE() << "a setting from boxes that did not read";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "'two' is not a valid floating point value");
    }
    s.set_chart_inputs(in);
    EXPECT_EQ(s.chart_setting(50), expected);
}

// The chart's values are kept for the setting they were computed for; a setting that gives no
// chart throws and leaves nothing kept.
TEST(BinomialSession, ConvergenceIsKeptForItsSetting) {
    BinomialSession s;
    ConvergenceSetting setting = s.chart_setting(20);
    setting.lattice.option = OptionType::call;
    const ConvergenceResult& first = s.convergence(setting);
    EXPECT_EQ(first.steps, 20);
    EXPECT_EQ(&s.convergence(setting), &first);
    ASSERT_TRUE(s.convergence_result());
    setting.N = 30;
    EXPECT_EQ(s.convergence(setting).steps, 30);
    setting.lattice.T = 0;
    EXPECT_THROW(s.convergence(setting), Exception);
    EXPECT_FALSE(s.convergence_result());
}
