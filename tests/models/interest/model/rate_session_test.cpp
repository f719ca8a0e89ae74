#include "models/interest/model/bond_price.h"
#include "models/interest/model/price_fit.h"
#include "models/interest/model/rate_session.h"
#include "models/interest/model/stored_path.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A plot 892 pixels wide showing time -1..11: one column is 12/892 years, time 0 falls on
// column 74 and time 10 on column 818.
TimeGrid grid892() {
    return TimeGrid{0, 892, -1, 11, ColumnRange{74, 818}};
}
constexpr double dt892 = 12.0 / 892.0;

PathModel process(RateModel model, double r0, double a, double b, double sigma) {
    return PathModel{model, r0, a, b, sigma, 0};
}

PriceSettings discount_back(double nominal, double lambda = 0, double sigma = 0.02) {
    return PriceSettings{PriceCurveKind::DiscountBack, lambda, sigma, nominal};
}

// One path simulated and kept, as "Simulation" does.
RateChanges add_path(RateSession& s, const PathModel& m, const PriceSettings& curve,
                     const TimeGrid& grid = grid892()) {
    s.simulate_path(m, grid, [](int, double) {});
    return s.keep_path(curve);
}

std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// The noiseless Merton path r_c = r0 + (c - 73) a dt discounted back from time 10:
// nominal * exp(-dt * sum_{74 < c <= 818} r_c), summed here independently of the store.
double merton_discounted(double nominal, double r0, double a) {
    double sum = 0;
    for (int c = 75; c <= 818; ++c)
        sum += r0 + (c - 73) * a * dt892;
    return nominal * std::exp(-dt892 * sum);
}

class Session : public ::testing::Test {
  protected:
    void SetUp() override { reset_random_seed_for_tests(); }
    // The session holds its tables on the heap; one per test.
    std::unique_ptr<RateSession> session = std::make_unique<RateSession>();
    RateSession& s = *session;
};

TEST_F(Session, SimulatedPathIsKeptWithWhatMakesItAgain) {
    const std::uint32_t seed = random_seed();
    std::vector<int> visited;
    const int k = s.simulate_path(process(RateModel::Vasicek, 0.02, 0.1, 0.03, 0.02), grid892(),
                                  [&](int c, double) { visited.push_back(c); });
    EXPECT_EQ(k, 1);
    EXPECT_EQ(s.sim_count(), 0) << "not counted before its curve is made";
    EXPECT_EQ(visited.size(), 745u);
    EXPECT_EQ(s.keep_path(discount_back(100)), (RateChanges{true, true, false, false}));
    EXPECT_EQ(s.sim_count(), 1);
    EXPECT_EQ(s.paths_added(), 1u);

    // The row keeps the random state its deviates came from: drawn again and replayed, they
    // give the same rates to the last bit.
    const RateStore& store = s.store();
    EXPECT_EQ(store.seed(1), seed);
    RateRow normals{}, rates{};
    draw_path_normals(seed, grid892().columns, normals);
    replay_stored_rates(store.model(1), store.grid(1), s.tendency(), normals, rates);
    for (int c = 74; c <= 818; ++c) {
        ASSERT_EQ(normals[c], store.normals(1)[c]) << c;
        ASSERT_EQ(rates[c], store.rates(1)[c]) << c;
    }
    EXPECT_EQ(store.prices(1)[818], 100);
    EXPECT_EQ(store.curve(1), discount_back(100));

    // The next path draws where this one left the random source.
    add_path(s, process(RateModel::Vasicek, 0.02, 0.1, 0.03, 0.02), discount_back(100));
    EXPECT_EQ(store.seed(2), seed_after_path(seed, grid892().columns));
}

TEST_F(Session, AFailedCurveLeavesTheCountAndAFullTableRefuses) {
    // A roll-up at exp(dt r - s) with s = sqrt(dt) * -1e6 / 1e-6 overflows at once.
    const PriceSettings overflowing{PriceCurveKind::RollUp, -1e6, 1e-6, 50};
    s.simulate_path(process(RateModel::Merton, 0.02, 0.01, 0, 0.02), grid892(), [](int, double) {});
    EXPECT_THROW(s.keep_path(overflowing), std::exception);
    EXPECT_EQ(s.sim_count(), 0);
    EXPECT_EQ(s.paths_added(), 0u);

    // Short rows keep the 2000 simulations quick.
    const TimeGrid short_grid{0, 892, -1, 11, ColumnRange{74, 76}};
    for (int i = 0; i < max_paths; ++i)
        add_path(s, process(RateModel::Merton, 0.02, 0.01, 0, 0.02), discount_back(100),
                 short_grid);
    const std::string full = "At most 2000 paths are stored; press Clear to start again";
    EXPECT_EQ(message_of([&] { s.check_room(); }), full);
    EXPECT_EQ(message_of([&] {
                  s.simulate_path(process(RateModel::Merton, 0.02, 0.01, 0, 0.02), short_grid,
                                  [](int, double) {});
              }),
              full);

    EXPECT_EQ(s.clear(), (RateChanges{true, true, false, false}));
    EXPECT_EQ(s.sim_count(), 0);
    EXPECT_EQ(s.paths_added(), 2000u) << "counts every path added, cleared or not";
    EXPECT_NO_THROW(s.check_room());
}

TEST_F(Session, MeanAndShiftOfNoiselessPaths) {
    EXPECT_THROW(s.take_mean(), std::exception) << "no paths: 0 / 0";
    EXPECT_FALSE(s.shown_mean());
    EXPECT_EQ(s.means_taken(), 0u);

    for (double r0 : {0.02, 0.04})
        add_path(s, process(RateModel::Merton, r0, 0.01, 0, 0), discount_back(100));
    const double mean =
        (merton_discounted(100, 0.02, 0.01) + merton_discounted(100, 0.04, 0.01)) / 2;
    EXPECT_EQ(s.take_mean(), (RateChanges{false, false, true, false}));
    EXPECT_NEAR(*s.shown_mean(), mean, 1e-12 * mean);
    EXPECT_EQ(s.means_taken(), 1u);

    // A shift lambda discounts each of the 744 steps at r - s, s = sqrt(dt) lambda / sigma:
    // every price at time 0 grows by exp(744 dt s).
    const double shift = std::sqrt(dt892) * 0.01 / 0.02;
    EXPECT_EQ(s.rewrite_curves(discount_back(100, 0.01, 0.02)),
              (RateChanges{false, true, false, false}));
    s.take_mean();
    const double shifted = mean * std::exp(744 * dt892 * shift);
    EXPECT_NEAR(*s.shown_mean(), shifted, 1e-11 * shifted);

    EXPECT_EQ(s.withdraw_mean(), (RateChanges{false, false, true, false}));
    EXPECT_FALSE(s.shown_mean());
    EXPECT_EQ(s.withdraw_mean(), RateChanges{});
}

TEST_F(Session, FitToPriceFindsTheShiftThatMeetsTheTarget) {
    for (int i = 0; i < 20; ++i)
        add_path(s, process(RateModel::Vasicek, 0.02, 0.1, 0.03, 0.02), discount_back(100));
    s.take_mean();
    const double start = *s.shown_mean();
    const auto mean_at = [&](double lambda) {
        s.rewrite_curves(discount_back(100, lambda, 0.02));
        s.take_mean();
        return *s.shown_mean();
    };
    const double lambda = fit_shift(0, mean_at, [] { return 60.0; });
    // Every path's price grows by the same exp(744 dt s): the target is met at
    // lambda = sigma * ln(60 / start) / (744 dt sqrt(dt)).
    const double exact = 0.02 * std::log(60 / start) / (744 * dt892 * std::sqrt(dt892));
    EXPECT_NEAR(mean_at(lambda), 60, 1e-4);
    EXPECT_NEAR(lambda, exact, 1e-4 * std::fabs(exact));
}

TEST_F(Session, FollowingParametersReplaysEachPathFromItsOwnNumbers) {
    for (int i = 0; i < 3; ++i)
        add_path(s, process(RateModel::Merton, 0.02, 0.01, 0.02, 0.02), discount_back(100));
    const RateStore& store = s.store();

    // Merton ignores b: the paths are left as they are, their record takes the new value.
    const RateRow before = store.rates(2);
    EXPECT_EQ(s.follow_parameters(0.02, 0.01, 0.5, 0.02, discount_back(100)), RateChanges{});
    EXPECT_EQ(store.rates(2), before);
    EXPECT_EQ(store.model(2).b, 0.5);

    // A new drift: each path is the one its own deviates make with the new values, simulated
    // here again from its seed.
    EXPECT_EQ(s.follow_parameters(0.03, 0.05, 0.5, 0.02, discount_back(90)),
              (RateChanges{true, true, false, false}));
    for (int k = 1; k <= 3; ++k) {
        set_random_seed(store.seed(k));
        RateRow rates{}, normals{};
        simulate_rate_path(RateModel::Merton, RateParams{0.03, dt892, 0.05, 0.5, 0.02},
                           s.tendency(), grid892().columns, rates, normals, [](int, double) {});
        for (int c = 74; c <= 818; ++c)
            ASSERT_EQ(store.rates(k)[c], rates[c]) << k << ", " << c;
        EXPECT_EQ(store.prices(k)[818], 90);
        EXPECT_EQ(store.curve(k), discount_back(90));
    }

    // A step whose curves overflow stops before writing the path it fails on: that path keeps
    // its rates, curve and record.
    const RateRow rates = store.rates(1);
    const PriceSettings overflowing{PriceCurveKind::RollUp, -1e6, 1e-6, 50};
    EXPECT_THROW(s.follow_parameters(0.03, 0.07, 0.5, 0.02, overflowing), std::exception);
    EXPECT_EQ(store.rates(1), rates);
    EXPECT_EQ(store.model(1).a, 0.05);
    EXPECT_EQ(store.curve(1), discount_back(90));
}

// The price window learns of new curves and a new mean only through the session: each change
// reaches the listener once, an empty change and a removed listener reach nobody.
TEST_F(Session, AnnouncedChangesReachTheListener) {
    std::vector<RateChanges> heard;
    s.set_listener([&](const RateChanges& c) { heard.push_back(c); });
    const RateChanges curves =
        add_path(s, process(RateModel::Merton, 0.05, 0, 0, 0), discount_back(100));
    s.announce(curves);
    s.announce(s.take_mean());
    s.announce(RateChanges{});
    s.set_listener({});
    s.announce(RateChanges{.curves = true});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].curves);
    EXPECT_TRUE(heard[1].mean);
    EXPECT_FALSE(heard[1].curves);
}

TEST_F(Session, TendencyStrokesAndTheirRevisions) {
    EXPECT_EQ(s.tendency_revision(), 0u);
    s.draw_stroke(-1, 100, 0.03);
    EXPECT_EQ(s.draw_stroke(100, 110, 0.05), (RateChanges{false, false, false, true}));
    EXPECT_EQ(s.tendency_revision(), 2u);
    EXPECT_EQ(s.tendency()[99], 0.02);
    EXPECT_NEAR(s.tendency()[105], 0.04, 1e-15); // halfway along 0.03 .. 0.05

    // A stroke on the plot it was drawn on keeps the level; on a plot twice as wide the level
    // moves onto its columns (column 210 of the wide plot is the time of column 105).
    s.reset_tendency(grid892());
    s.draw_stroke(100, 110, 0.05);
    EXPECT_EQ(s.start_stroke(grid892()), RateChanges{});
    const TimeGrid wide{0, 1784, -1, 11, ColumnRange{148, 1636}};
    const double level = s.tendency()[105];
    EXPECT_EQ(s.start_stroke(wide), (RateChanges{false, false, false, true}));
    EXPECT_EQ(s.tendency_grid().frame_right, 1784);
    EXPECT_NEAR(s.tendency()[210], level, 1e-15);
    EXPECT_EQ(s.tendency_revision(), 2u);
}

// Paths of three runs, the last a Hull-White path whose level was drawn over after it was made.
struct Lesson : Session {
    PanelValues panel{{0.02, 0.1, 0.03, 0.02}, discount_back(100)};
    void SetUp() override {
        Session::SetUp();
        s.reset_tendency(grid892());
        for (int i = 0; i < 3; ++i)
            add_path(s, process(RateModel::Vasicek, 0.02, 0.1, 0.03, 0.02), discount_back(100));
        for (int i = 0; i < 2; ++i)
            add_path(s, process(RateModel::Merton, 0.05, 0.1, 0.03, 0.02),
                     discount_back(100, 0.25));
        s.draw_stroke(200, 300, 0.06);
        add_path(s, process(RateModel::HullWhite, 0.02, 0.1, 0.03, 0.02), discount_back(100));
        s.draw_stroke(300, 400, 0.01);
        s.take_mean();
    }
};

TEST_F(Lesson, StateRoundTripsThePathsTheLevelAndTheMean) {
    const RateLessonState state = s.save_lesson(panel);
    ASSERT_EQ(state.runs.size(), 3u);
    EXPECT_EQ(state.runs[0].count, 3);
    EXPECT_FALSE(state.runs[0].values[0]) << "values the panel has are left out";
    EXPECT_EQ(state.runs[1].values[0], 0.05);
    EXPECT_EQ(state.runs[1].curve, discount_back(100, 0.25));
    EXPECT_EQ(state.runs[2].revision, 1u) << "the drawing the Hull-White path followed";
    ASSERT_TRUE(state.tendency);
    EXPECT_EQ(state.tendency->earlier.size(), 1u);
    EXPECT_EQ(check_runs(state.runs), "");

    const std::uint32_t seed = random_seed();
    RateSession loaded;
    loaded.load_lesson(state, panel, grid892());
    EXPECT_EQ(random_seed(), seed) << "loading draws from a seed of its own";
    ASSERT_EQ(loaded.sim_count(), 6);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(loaded.store().rates(k), s.store().rates(k)) << k;
        EXPECT_EQ(loaded.store().prices(k), s.store().prices(k)) << k;
        EXPECT_EQ(loaded.store().seed(k), s.store().seed(k)) << k;
        EXPECT_EQ(loaded.store().curve(k), s.store().curve(k)) << k;
    }
    EXPECT_EQ(loaded.tendency(), s.tendency());
    EXPECT_EQ(loaded.tendency_revision(), s.tendency_revision());
    EXPECT_EQ(loaded.shown_mean(), s.shown_mean());
    // Saved again, the loaded session says the same.
    const RateLessonState again = loaded.save_lesson(panel);
    EXPECT_EQ(again.runs.size(), 3u);
    EXPECT_EQ(again.tendency->earlier.size(), 1u);
}

TEST_F(Lesson, RunsTakeWhatTheyLeaveOutFromThePanel) {
    const std::vector<PathRun> runs = s.save_runs(panel);
    // The panel's r0 moved: the runs that left it out start from the new value; without one
    // they cannot be made and are left out.
    PanelValues moved = panel;
    moved.values[0] = 0.03;
    RateSession loaded;
    loaded.load_tendency(s.save_tendency(), grid892());
    loaded.load_runs(runs, moved);
    ASSERT_EQ(loaded.sim_count(), 6);
    EXPECT_EQ(loaded.store().model(1).r0, 0.03);
    EXPECT_EQ(loaded.store().model(4).r0, 0.05);

    PanelValues unknown = panel;
    unknown.values[0].reset();
    loaded.load_runs(runs, unknown);
    EXPECT_EQ(loaded.sim_count(), 2) << "only the Merton run names its r0";
}

TEST(RateLessonState, CheckNamesTheFirstProblem) {
    const TimeGrid g{0, 892, -1, 11, ColumnRange{74, 76}};
    PathRun ok;
    ok.count = 2;
    ok.grid = g;
    PathRun hull_white = ok;
    hull_white.model = RateModel::HullWhite;
    hull_white.rates = {{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}};
    struct Case {
        const char* what;
        std::function<void(std::vector<PathRun>&)> edit;
        std::string problem;
    };
    const Case cases[] = {
        {"valid", [](auto&) {}, ""},
        {"no paths", [](auto& r) { r[1].count = 0; }, "run 2: the count is not from 1 to 2000"},
        {"too many", [](auto& r) { r[0].count = 1999; }, "run 2: more than 2000 paths in all"},
        {"model", [](auto& r) { r[0].model = static_cast<RateModel>(5); },
         "run 1: the model is not an item number from 0 to 4"},
        {"sigma", [](auto& r) { r[0].values[3] = -0.1; }, "run 1: sigma is below 0"},
        {"rates of Vasicek",
         [](auto& r) {
             r[0].rates = {{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}};
         },
         "run 1: only Hull-White runs keep their rates"},
        {"a row short", [](auto& r) { r[1].rates[1].pop_back(); },
         "run 2: a row of kept rates does not cover the run's columns"},
        {"a row missing", [](auto& r) { r[1].rates.pop_back(); },
         "run 2: the kept rates are not one row per path"},
    };
    for (const Case& c : cases) {
        std::vector<PathRun> runs{ok, hull_white};
        c.edit(runs);
        EXPECT_EQ(check_runs(runs), c.problem) << c.what;
    }
}

} // namespace
