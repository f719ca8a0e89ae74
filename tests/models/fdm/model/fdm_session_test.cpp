// The finite-difference session on its own: the parameters the window records, the grid it
// solves with the exercise boundary it follows, and the convergence sweeps it keeps.

#include "models/fdm/model/fdm_session.h"

#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

int rows(const CsvTable& table) {
    std::istringstream in(table.csv());
    std::string line;
    int count = -1; // the header
    while (std::getline(in, line))
        ++count;
    return count;
}

FdmNode node_at(int k, double S, bool exercised) {
    FdmNode n{};
    n.k = k;
    n.t = 0.1 * k;
    n.S = S;
    n.exercised = exercised;
    return n;
}

void expect_message(const std::function<void()>& f, const char* message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

} // namespace

// The chart's inputs change only when a parameter does; an error stands in for them, with its
// text, until parameters that read are recorded again.
TEST(FdmSession, InputsAreTheRecordedParametersOrTheirError) {
    FdmSession s;
    FdmParameters p;
    EXPECT_FALSE(s.set_inputs(p).chart);
    p.K = 110;
    EXPECT_TRUE(s.set_inputs(p).chart);
    EXPECT_EQ(s.inputs().K, 110);
    p.american = true;
    EXPECT_TRUE(s.set_inputs(p).chart);

    const char* bad = "'abc' is not a valid floating point value";
    EXPECT_TRUE(s.set_inputs_error(bad).chart);
    EXPECT_FALSE(s.set_inputs_error(bad).chart);
    expect_message([&] { s.inputs(); }, bad);
    expect_message([&] { s.sweep(FdmSweep::price_step); }, bad);
    EXPECT_TRUE(s.set_inputs(p).chart);
    EXPECT_TRUE(s.inputs().american);
}

// The default grid has N = 0.25 / 0.025 = 10 time steps and 2k + 1 nodes at step k: 11^2 = 121
// nodes, every one handed on and saved.
TEST(FdmSession, SolvedGridIsAppliedAndSaved) {
    FdmSession s;
    int visited = 0;
    const FdmChanges changes = s.solve(FdmParameters{}, [&](const FdmNode&) { ++visited; });
    EXPECT_TRUE(changes.grid);
    EXPECT_EQ(visited, 121);
    ASSERT_TRUE(s.applied());
    EXPECT_EQ(s.applied()->dt, 0.025);
    EXPECT_EQ(rows(s.grid_table()), 121);
    s.forget_applied();
    EXPECT_FALSE(s.applied());
}

// A grid refused before its first node (dt = 0.001 needs 250 steps) or stopped by a fault
// (dS = 0) applies nothing, and there is nothing to save.
TEST(FdmSession, RefusedOrFaultedGridAppliesNothing) {
    FdmParameters too_fine;
    too_fine.dt = 0.001;
    FdmParameters no_step;
    no_step.dS = 0;
    for (const FdmParameters& p : {too_fine, no_step}) {
        FdmSession s;
        s.solve(FdmParameters{}, [](const FdmNode&) {});
        EXPECT_THROW(s.solve(p, [](const FdmNode&) {}), Exception);
        EXPECT_FALSE(s.applied());
        expect_message([&] { s.grid_table(); },
                       "There are no numbers to save: the grid has not been drawn completely");
    }
}

// Hand-made columns: the first change between neighbours in a column marks its edge at their
// midpoint (exercised below held: edge 0; held below exercised: edge 1); a change between the
// last node of one column and the first of the next marks nothing.
TEST(FdmSession, ExerciseBoundaryMarksTheFirstChangeInEachColumn) {
    ExerciseBoundary b;
    const FdmNode nodes[] = {
        node_at(0, 110, false), node_at(0, 105, false), node_at(0, 100, true),
        node_at(0, 95, true),   node_at(0, 90, false),  node_at(0, 85, true),
        node_at(1, 110, false), node_at(1, 100, false), node_at(2, 120, true),
        node_at(2, 110, false),
    };
    for (const FdmNode& n : nodes)
        b.note(n);
    EXPECT_TRUE(b.column(0).found[0]);
    EXPECT_EQ(b.column(0).S[0], 102.5); // the later 90 / 85 change is not the first
    EXPECT_TRUE(b.column(0).found[1]);
    EXPECT_EQ(b.column(0).S[1], 92.5);
    EXPECT_FALSE(b.column(1).found[0] || b.column(1).found[1]);
    EXPECT_FALSE(b.column(2).found[0]);
    EXPECT_TRUE(b.column(2).found[1]);
    EXPECT_EQ(b.column(2).S[1], 115);
    EXPECT_DOUBLE_EQ(b.column(2).t, 0.2);
    b.clear();
    EXPECT_FALSE(b.column(0).found[0] || b.column(0).found[1]);
}

// An American put is exercised below its boundary, which lies under the strike; a European
// grid solved after it leaves no boundary behind.
TEST(FdmSession, AmericanPutHasABoundaryBelowTheStrike) {
    FdmSession s;
    FdmParameters p;
    p.type = FdmOptionType::Put;
    p.american = true;
    s.solve(p, [](const FdmNode&) {});
    int found = 0;
    for (int k = 0; k <= fdm_max_steps; ++k) {
        const ExerciseBoundary::Column& c = s.boundary().column(k);
        EXPECT_FALSE(c.found[1]) << k;
        if (c.found[0]) {
            ++found;
            EXPECT_LT(c.S[0], p.K) << k;
        }
    }
    EXPECT_GT(found, 0);
    p.american = false;
    s.solve(p, [](const FdmNode&) {});
    for (int k = 0; k <= fdm_max_steps; ++k)
        EXPECT_FALSE(s.boundary().column(k).found[0]) << k;
}

// A sweep is kept while the grid's own inputs stay (a new method or time step does not count)
// and computed again when one of them moves or the sweeps are forgotten.
TEST(FdmSession, SweepsAreKeptForTheirInputs) {
    FdmSession s;
    FdmParameters p;
    s.set_inputs(p);
    const FdmSweepResult& first = s.sweep(FdmSweep::price_step);
    EXPECT_EQ(first.result.sweep, FdmSweep::price_step);
    p.method = FdmMethod::Implicit;
    p.dt = 0.0125;
    s.set_inputs(p);
    const FdmSweepResult& again = s.sweep(FdmSweep::price_step);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.p.method, FdmMethod::Explicit); // the inputs it was computed from
    p.K = 105;
    s.set_inputs(p);
    EXPECT_EQ(s.sweep(FdmSweep::price_step).p.K, 105);
    EXPECT_EQ(s.sweep(FdmSweep::time_step).result.sweep, FdmSweep::time_step);
    s.forget_sweeps();
    EXPECT_EQ(s.sweep(FdmSweep::price_step).p.method, FdmMethod::Implicit);
}
