#include "models/heston/model/heston_session.h"

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/heston_sweep.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Changes = HestonSession::Changes;

// The window's starting model with h = 1/64 (16 steps a run) over the grid rho -0.1, 0, 0.1 and
// gamma 0.2, 0.4: six points.
HestonInputs small_inputs(int runs) {
    HestonInputs in;
    in.rho_from = -0.1;
    in.rho_to = 0.1;
    in.rho_step = 0.1;
    in.gamma_from = 0.2;
    in.gamma_to = 0.4;
    in.gamma_step = 0.2;
    in.model = default_model();
    in.model.h_step = 0.015625;
    in.runs = runs;
    return in;
}

// Prices 40..140 in 1000 bins, as a window 1000 pixels wide makes its tables.
constexpr HestonBins view_bins{40, 140, 0.1};

// Tables filled the plain way, with the scalar reference loop from `seed`: what the session's
// tables must hold count for count.
struct ReferenceTables {
    ReferenceTables(const HestonGrid& grid, int runs, std::uint32_t seed,
                    const HestonBins& bins = view_bins) {
        for (int p = 0; p < grid.points(); ++p) {
            owned.push_back(std::make_unique<Tfreq>(bins.lo, bins.hi, bins.width));
            refs.push_back(owned.back().get());
        }
        const std::uint32_t program_seed = random_seed();
        set_random_seed(seed);
        try {
            reference_sweep(model, grid, runs, refs);
        } catch (const Exception& e) {
            fault = e.what();
        }
        set_random_seed(program_seed);
    }
    HestonModel model = small_inputs(0).model;
    std::vector<std::unique_ptr<Tfreq>> owned;
    SweepTables refs;
    std::string fault;
};

void expect_same_counts(const Tfreq& a, const Tfreq& b) {
    EXPECT_EQ(a.lo, b.lo);
    EXPECT_EQ(a.hi, b.hi);
    EXPECT_EQ(a.bin_width, b.bin_width);
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.below, b.below);
    EXPECT_EQ(a.above, b.above);
    EXPECT_EQ(a.below_sum, b.below_sum);
    EXPECT_EQ(a.above_sum_sq, b.above_sum_sq);
    EXPECT_TRUE(std::equal(std::begin(a.counts), std::end(a.counts), b.counts));
    EXPECT_EQ(a.is_smoothed, b.is_smoothed);
    EXPECT_TRUE(std::equal(a.smoothed, a.smoothed + a.last_bin() + 1, b.smoothed));
}

// Every table of two sessions alike, null where the other is null.
void expect_same_tables(const HestonSession& a, const HestonSession& b) {
    for (int i = 0; i < HestonSession::grid_size; ++i)
        for (int j = 0; j < HestonSession::grid_size; ++j) {
            SCOPED_TRACE(testing::Message() << "table " << i << ", " << j);
            ASSERT_EQ(a.table(i, j) == nullptr, b.table(i, j) == nullptr);
            if (a.table(i, j) != nullptr)
                expect_same_counts(*a.table(i, j), *b.table(i, j));
        }
}

// Asks the sweep to stop at once and waits for it, as the progress dialog's Cancel does.
void cancel_at_once(HestonSweep& sweep) {
    sweep.cancel();
    while (!sweep.finished())
        std::this_thread::yield();
}

struct HestonSessionTest : ::testing::Test {
    void SetUp() override { reset_random_seed_for_tests(7); }

    // A press of "Monte Carlo" with these values.
    Changes monte_carlo(const HestonInputs& in, const HestonProgress& progress = {}) {
        session.take_inputs(in);
        return session.sweep(view_bins, progress);
    }

    HestonSession session;
};

} // namespace

// A sweep fills one table per grid point exactly as the reference loop does from the same seed,
// says it changed the tables and the record, and notes what a lesson needs to make it again.
TEST_F(HestonSessionTest, SweepFillsTheGridsTablesAsTheReferenceDoes) {
    const HestonInputs in = small_inputs(40);
    const HestonGrid grid = session.take_inputs(in);
    EXPECT_EQ(grid.last_rho, 2);
    EXPECT_EQ(grid.last_gamma, 1);
    EXPECT_FALSE(session.swept());
    const std::uint32_t seed = random_seed();

    EXPECT_EQ(session.sweep(view_bins), (Changes{.tables = true, .record = true}));

    const ReferenceTables reference(grid, 40, seed);
    ASSERT_EQ(reference.fault, "");
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 2; ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i << ", " << j);
            ASSERT_NE(session.table(i, j), nullptr);
            expect_same_counts(*session.table(i, j), *reference.refs[grid.index(i, j)]);
        }
    EXPECT_EQ(session.table(3, 0), nullptr);
    EXPECT_EQ(session.table(0, 2), nullptr);

    const HestonSweepRecord& r = session.record();
    EXPECT_TRUE(session.swept());
    EXPECT_EQ(session.inputs(), in);
    EXPECT_EQ(r.seed, seed);
    EXPECT_EQ(r.model, in.model);
    EXPECT_EQ(r.runs, 40);
    EXPECT_EQ(r.completed, 40);
    EXPECT_FALSE(r.cancelled());
    ASSERT_EQ(r.bins.size(), 1u);
    EXPECT_EQ(r.bins[0], (HestonSweepRecord::Bins{40, 140, 0.1, 6}));
    // 40 runs of 16 steps, two uniforms for each of the two deviates of a step.
    EXPECT_EQ(random_seed(), lcg_advance(seed, 40 * 16 * 4));
}

// A second, smaller sweep clears and refills only its own points; their tables keep the bins
// they were made with, and the points beyond it keep their counts.
TEST_F(HestonSessionTest, LaterSweepsReuseTablesAndLeaveOthersAlone) {
    monte_carlo(small_inputs(30));
    const Tfreq beyond = *session.table(2, 1);

    HestonInputs in = small_inputs(10);
    in.rho_to = 0; // two points of rho, one of gamma
    in.gamma_to = 0.2;
    session.take_inputs(in);
    const std::uint32_t seed = random_seed();
    session.sweep({50, 150, 0.5});

    EXPECT_EQ(session.table(0, 0)->total, 10);
    EXPECT_EQ(session.table(1, 0)->lo, 40); // made by the first sweep
    expect_same_counts(*session.table(2, 1), beyond);
    EXPECT_EQ(session.record().bins.size(), 1u);
    const ReferenceTables reference(session.record().grid, 10, seed);
    expect_same_counts(*session.table(1, 0), *reference.refs[1]);
}

// Values the tables cannot take are refused before anything changes; a zero step fails at the
// grid's size after the values were read, which stay.
TEST_F(HestonSessionTest, RefusedSweepsChangeNothingAndZeroStepsKeepTheValues) {
    monte_carlo(small_inputs(5));
    const HestonInputs before = session.inputs();
    struct Case {
        const char* name;
        void (*change)(HestonInputs&);
        std::string message;
    } const cases[] = {
        {"101 points of rho", [](HestonInputs& in) { in.rho_step = 0.001; },
         "At most 101 grid points per axis"},
        {"101 points of gamma", [](HestonInputs& in) { in.gamma_to = 21; },
         "At most 101 grid points per axis"},
        {"10010 steps", [](HestonInputs& in) { in.model.h_step = 0.25 / 10010; },
         "At most 10001 steps per run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HestonInputs in = small_inputs(5);
        c.change(in);
        try {
            session.take_inputs(in);
            ADD_FAILURE() << "not refused";
        } catch (const HestonRefusal& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(session.inputs(), before);
    }

    HestonInputs zero = small_inputs(5);
    zero.gamma_step = 0;
    EXPECT_THROW(session.take_inputs(zero), EZeroDivide);
    EXPECT_EQ(session.inputs(), zero);
    // The tables and the record are the first sweep's.
    EXPECT_EQ(session.record().runs, 5);
    EXPECT_EQ(session.table(0, 0)->total, 5);

    // A press that stopped at a box that was not a number keeps what it read before it.
    HestonInputs partial = session.inputs();
    partial.rho_from = 0.3;
    EXPECT_EQ(session.keep_partial_inputs(partial), (Changes{.inputs = true}));
    EXPECT_EQ(session.inputs().rho_from, 0.3);
}

// A cancel keeps the runs completed, as many as the reference makes from the same seed, and
// the record says how many; a progress that throws instead leaves everything as it was.
TEST_F(HestonSessionTest, CancelKeepsTheRunsCompletedAbandonChangesNothing) {
    monte_carlo(small_inputs(20));
    const HestonSweepRecord first = session.record();
    const Tfreq first_table = *session.table(1, 1);
    const std::uint32_t seed = random_seed();

    HestonInputs in = small_inputs(5000000);
    in.rho_to = -0.1; // one point
    in.gamma_to = 0.2;
    const auto abandon = [](HestonSweep& sweep) {
        sweep.cancel();
        throw std::runtime_error("window closed");
    };
    EXPECT_THROW(monte_carlo(in, abandon), std::runtime_error);
    EXPECT_EQ(session.record(), first);
    expect_same_counts(*session.table(1, 1), first_table);
    EXPECT_EQ(session.table(0, 0)->total, 20);
    EXPECT_EQ(random_seed(), seed);

    EXPECT_EQ(monte_carlo(in, cancel_at_once), (Changes{.tables = true, .record = true}));
    const HestonSweepRecord& r = session.record();
    EXPECT_TRUE(r.cancelled());
    EXPECT_EQ(r.runs, 5000000);
    EXPECT_EQ(session.table(0, 0)->total, r.completed);
    expect_same_counts(*session.table(1, 1), first_table); // beyond the grid
    const ReferenceTables reference(r.grid, r.completed, seed);
    expect_same_counts(*session.table(0, 0), *reference.refs[0]);
}

// A fault stops the sweep where the reference stops: the fault is thrown, the points before it
// keep their runs, and the record keeps every run so that a replay meets it again.
TEST_F(HestonSessionTest, FaultKeepsWhatTheReferenceKeeps) {
    HestonInputs in = small_inputs(12);
    in.rho_from = 0.9; // 0.9, 1, 1.1: the square root of 1 - rho^2 fails at the third
    in.rho_to = 1.1;
    in.gamma_to = 0.2;
    const HestonGrid grid = session.take_inputs(in);
    const std::uint32_t seed = random_seed();
    EXPECT_THROW(session.sweep(view_bins), EInvalidOp);

    const ReferenceTables reference(grid, 12, seed);
    EXPECT_NE(reference.fault, "");
    for (int i = 0; i <= 2; ++i)
        expect_same_counts(*session.table(i, 0), *reference.refs[i]);
    EXPECT_TRUE(session.swept());
    EXPECT_EQ(session.record().completed, 12);
    EXPECT_FALSE(session.record().cancelled());
}

// "Smooth" passes once over every table of the read values' grid and is noted in the record;
// passes over the same grid add up. Before a sweep the values read are all 0: no grid.
TEST_F(HestonSessionTest, SmoothPassesOverTheGridAndIsRecorded) {
    EXPECT_THROW(session.smooth(), EInvalidOp); // 0 / 0 points from the values all 0

    monte_carlo(small_inputs(30));
    Tfreq expected = *session.table(2, 1);
    expected.smooth(0.5);
    EXPECT_EQ(session.smooth(), (Changes{.tables = true, .record = true}));
    expect_same_counts(*session.table(2, 1), expected);
    EXPECT_TRUE(session.table(0, 0)->is_smoothed);
    session.smooth();
    EXPECT_EQ(session.record().smooths, (std::vector<HestonSweepRecord::Smooth>{{2, 1, 2}}));

    HestonInputs zero = session.inputs();
    zero.rho_step = 0;
    session.keep_partial_inputs(zero);
    EXPECT_THROW(session.smooth(), EZeroDivide);
}

// The lesson state is nothing before a sweep, then the values read and the record; loaded into
// another session it is replayed into the same tables, from the sweep's own seed, with its
// passes of "Smooth", and the random source is left where it was.
TEST_F(HestonSessionTest, LessonStateRoundTripsAndReplaysTheSameTables) {
    EXPECT_FALSE(session.lesson().has_value());
    struct Case {
        const char* name;
        HestonProgress progress;
        int smooths;
    } const cases[] = {{"complete", {}, 2}, {"cancelled", cancel_at_once, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HestonInputs in = small_inputs(c.progress ? 3000000 : 50);
        if (c.progress)
            in.gamma_to = 0.2; // three points
        HestonSession source;
        source.take_inputs(in);
        source.sweep(view_bins, c.progress);
        for (int k = 0; k < c.smooths; ++k)
            source.smooth();
        const std::optional<HestonLessonSweep> lesson = source.lesson();
        ASSERT_TRUE(lesson.has_value());
        EXPECT_EQ(lesson->read, source.inputs());
        EXPECT_EQ(lesson->sweep, source.record());
        EXPECT_EQ(lesson->sweep.cancelled(), c.progress != nullptr);

        HestonSession loaded;
        EXPECT_EQ(loaded.load(lesson), (Changes{.inputs = true, .tables = true, .record = true}));
        EXPECT_TRUE(loaded.replay_due());
        EXPECT_EQ(loaded.table(0, 0), nullptr);
        const std::uint32_t program_seed = random_seed();
        EXPECT_EQ(loaded.replay(), (Changes{.tables = true, .record = true}));
        EXPECT_FALSE(loaded.replay_due());
        EXPECT_EQ(random_seed(), program_seed);
        expect_same_tables(loaded, source);
        EXPECT_EQ(loaded.lesson(), lesson);
    }

    // Nothing to load stands as before the first sweep.
    session.set_strike(106);
    session.load(std::nullopt);
    EXPECT_FALSE(session.swept());
    EXPECT_FALSE(session.lesson().has_value());
    EXPECT_EQ(session.inputs(), HestonInputs{});
    EXPECT_EQ(session.strike(), 0);
    EXPECT_EQ(session.table(0, 0), nullptr);
}

// The convergence chart's point: before a sweep the boxes as typed from the seed the next sweep
// would start from; after, the sweep's values and seed with the bins and runs of the point's
// table.
TEST_F(HestonSessionTest, ConvergencePointFollowsTheLastSweep) {
    HestonPointChoice choice;
    choice.rho_index = 2;
    choice.gamma_index = 1;
    choice.strike = 106;
    choice.type = HestonOption::put;
    choice.typed = small_inputs(99);
    choice.typed.rho_from = -0.2;
    const HestonPoint typed = session.convergence_point(choice);
    EXPECT_EQ(typed.seed, random_seed());
    EXPECT_EQ(typed.runs, 99);
    EXPECT_DOUBLE_EQ(typed.rho, 0.0); // -0.2 + 2 * 0.1
    EXPECT_DOUBLE_EQ(typed.gamma, 0.4);
    EXPECT_FALSE(typed.binned);

    const std::uint32_t seed = random_seed();
    monte_carlo(small_inputs(25));
    const HestonPoint p = session.convergence_point(choice);
    EXPECT_EQ(p.seed, seed);
    EXPECT_EQ(p.model, small_inputs(0).model);
    EXPECT_EQ(p.runs, 25);
    EXPECT_DOUBLE_EQ(p.rho, 0.1);
    EXPECT_TRUE(p.binned);
    EXPECT_EQ(p.lo, 40);
    EXPECT_EQ(p.hi, 140);
    EXPECT_EQ(p.strike, 106);
    EXPECT_EQ(p.type, HestonOption::put);
}

// "Save numbers" needs a grid from the values read, and a table on it.
TEST_F(HestonSessionTest, NumbersNeedATable) {
    EXPECT_THROW(session.numbers_table(), EInvalidOp); // the values read are all 0
    session.keep_partial_inputs(small_inputs(5));      // read, never swept
    try {
        session.numbers_table();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "There are no numbers to save: press \"Monte Carlo\" first");
    }
    monte_carlo(small_inputs(5));
    EXPECT_NO_THROW(session.numbers_table());
}
