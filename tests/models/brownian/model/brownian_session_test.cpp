// The Brownian session: a walk keeps its parameters, its levels and its random numbers; a walk
// of kept numbers reuses them and continues them from where they end; a cancelled walk changes
// nothing; a lesson's seed draws the same path again.

#include "models/brownian/model/brownian_session.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Numbers = BrownianSession::Numbers;

// The generator written out on its own: s := s * 134775813 + 1 (mod 2^32).
std::uint32_t seed_after(std::uint32_t seed, int draws) {
    for (int i = 0; i < draws; ++i)
        seed = seed * 134775813U + 1U;
    return seed;
}

// The levels of a random walk from the signs of draws first + 1, ..., first + steps after
// `start`: the sign of a draw is +1 exactly when the top bit of the new seed is one, and
// y_k = y_{k-1} + m_k or y_{k-1} (1 + m_k / So) with m_k = drift + dx e_k.
std::vector<double> sign_walk(std::uint32_t start, int first, int steps, double dx, double drift,
                              double So, bool geometric) {
    std::vector<double> y{So};
    for (int k = 1; k <= steps; ++k) {
        const double e = (seed_after(start, first + k) >> 31) != 0 ? 1.0 : -1.0;
        const double m = drift + dx * e;
        y.push_back(geometric ? y.back() * (1 + m / So) : y.back() + m);
    }
    return y;
}

// The window's defaults: dt 1, dx 1, drift 0.1, So 10; over the default view (t_end = 50) a path
// of floor(50 / 1) + 1 = 51 steps.
PathParams defaults(StepKind kind = StepKind::RandomWalk, bool geometric = false) {
    PathParams p;
    p.dt = 1;
    p.dx = 1;
    p.drift = 0.1;
    p.So = 10;
    p.kind = kind;
    p.geometric = geometric;
    return p;
}

// A walk as a window asks for it, with fixed parameters; the points it draws are recorded.
struct Walk {
    PathParams p = defaults();
    bool on_worker = false;
    std::function<void(const BrownianSession::LongWalk&)> progress;
    std::int64_t points = -1;
    std::vector<double> drawn;

    BrownianSession::WalkResult run(BrownianSession& session, Numbers numbers, double t_end = 50) {
        points = -1;
        drawn.clear();
        BrownianSession::WalkHooks hooks;
        hooks.parameters = [this] { return p; };
        hooks.start = [this](std::int64_t n) {
            points = n;
            return on_worker;
        };
        hooks.draw = [this](std::int64_t begin, std::int64_t end, const double* levels) {
            EXPECT_EQ(begin, static_cast<std::int64_t>(drawn.size()));
            drawn.insert(drawn.end(), levels + begin, levels + end);
        };
        hooks.show_progress = progress;
        return session.walk(p.kind, numbers, t_end, hooks);
    }
};

std::vector<double> levels(const BrownianSession& session) {
    return {session.path().levels.begin(), session.path().levels.end()};
}

void expect_levels(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k)
        ASSERT_NEAR(actual[k], expected[k], 1e-12 * std::max(1.0, std::abs(expected[k])))
            << "step " << k;
}

void expect_changes(const BrownianSession::Changes& c, bool parameters, bool numbers, bool path) {
    EXPECT_EQ(c.parameters, parameters);
    EXPECT_EQ(c.numbers, numbers);
    EXPECT_EQ(c.path, path);
}

constexpr std::uint32_t start = 12345;

} // namespace

// A walk of new numbers takes 51 signs from where the source stands and keeps the parameters,
// the levels and the numbers; the points drawn are the levels, in order, whether the walk runs
// on the calling thread or on workers.
TEST(BrownianSession, WalkKeepsItsParametersLevelsAndNumbers) {
    for (const bool geometric : {false, true})
        for (const bool on_worker : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "geometric " << geometric << ", worker " << on_worker);
            BrownianSession session;
            Walk walk;
            walk.p = defaults(StepKind::RandomWalk, geometric);
            walk.on_worker = on_worker;
            reset_random_seed_for_tests(start);
            const auto result = walk.run(session, Numbers::New);
            EXPECT_FALSE(result.cancelled);
            expect_changes(result.changes, true, true, true);
            EXPECT_EQ(walk.points, 52);
            expect_levels(levels(session), sign_walk(start, 0, 51, 1, 0.1, 10, geometric));
            EXPECT_EQ(walk.drawn, levels(session));
            EXPECT_EQ(session.path().dt, 1.0);
            EXPECT_EQ(session.parameters().geometric, geometric);
            EXPECT_EQ(session.numbers().start_seed(), start);
            EXPECT_EQ(session.numbers().size(), 51);
            EXPECT_EQ(random_seed(), seed_after(start, 51));
        }
}

// A walk of kept numbers walks the path's numbers again with new parameters (the first
// floor(50 / dt) + 1 of them) and leaves the source where it stands; a walk of another kind
// starts a new sequence there instead.
TEST(BrownianSession, KeptNumbersWalkThePathAgain) {
    struct Case {
        const char* what;
        PathParams p;
        int steps;
        bool new_sequence;
    };
    PathParams dt2 = defaults(), dx2 = defaults(), so11 = defaults();
    dt2.dt = 2;
    dx2.dx = 2;
    so11.So = 11;
    const Case cases[] = {
        {"dt 2", dt2, 26, false},
        {"dx 2", dx2, 51, false},
        {"So 11", so11, 51, false},
        {"Gaussian", defaults(StepKind::Gaussian), 51, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrownianSession session;
        Walk walk;
        reset_random_seed_for_tests(start);
        walk.run(session, Numbers::New);
        walk.p = c.p;
        const auto result = walk.run(session, Numbers::Kept);
        expect_changes(result.changes, true, c.new_sequence, true);
        if (c.new_sequence) {
            EXPECT_EQ(session.numbers().kind(), StepKind::Gaussian);
            EXPECT_EQ(session.numbers().start_seed(), seed_after(start, 51));
            EXPECT_EQ(session.numbers().size(), 51);
            continue;
        }
        expect_levels(levels(session), sign_walk(start, 0, c.steps, c.p.dx, 0.1, c.p.So, false));
        EXPECT_EQ(session.numbers().size(), 51);
        EXPECT_EQ(random_seed(), seed_after(start, 51));
    }
}

// A smaller dt takes more numbers than are kept: the next ones of the same sequence (dt = 0.9
// crosses t = 50 in floor(50 / 0.9) + 1 = 56 steps). The source then stands after the furthest
// number used, or where it stood when other draws took it further, and a walk of new numbers
// draws from there, never numbers the path has shown.
TEST(BrownianSession, MoreNumbersContinueFromTheKeptOnes) {
    struct Case {
        int other_draws; // between the first walk and the second
        int source_after;
    };
    for (const Case c : {Case{0, 56}, Case{2, 56}, Case{1000, 1051}}) {
        SCOPED_TRACE(c.other_draws);
        BrownianSession session;
        Walk walk;
        reset_random_seed_for_tests(start);
        walk.run(session, Numbers::New);
        for (int i = 0; i < c.other_draws; ++i)
            uniform_real();
        walk.p.dt = 0.9;
        expect_changes(walk.run(session, Numbers::Kept).changes, true, true, true);
        expect_levels(levels(session), sign_walk(start, 0, 56, 1, 0.1, 10, false));
        EXPECT_EQ(session.numbers().size(), 56);
        EXPECT_EQ(random_seed(), seed_after(start, c.source_after));

        walk.p.dt = 1;
        walk.run(session, Numbers::Kept);
        expect_levels(levels(session), sign_walk(start, 0, 51, 1, 0.1, 10, false));
        EXPECT_EQ(random_seed(), seed_after(start, c.source_after));

        walk.run(session, Numbers::New);
        expect_levels(levels(session), sign_walk(start, c.source_after, 51, 1, 0.1, 10, false));
        EXPECT_EQ(session.numbers().start_seed(), seed_after(start, c.source_after));
    }
}

// A bad parameter stops a walk once its numbers are in place: a walk of new numbers has begun a
// new sequence where the source stands (so a walk of kept numbers then draws new ones), the
// path and its parameters are left. A refused time step leaves no path; a step that faults
// keeps the levels and numbers before it.
TEST(BrownianSession, FailedWalks) {
    BrownianSession session;
    Walk walk;
    reset_random_seed_for_tests(start);
    walk.run(session, Numbers::New);
    const std::vector<double> path = levels(session);

    BrownianSession::WalkHooks bad;
    bad.parameters = []() -> PathParams {
        throw Exception("'x' is not a valid floating point value");
    };
    for (const Numbers numbers : {Numbers::Kept, Numbers::New}) {
        EXPECT_THROW(session.walk(StepKind::RandomWalk, numbers, 50, bad), Exception);
        EXPECT_EQ(levels(session), path);
        EXPECT_EQ(session.parameters().dt, 1.0);
        EXPECT_EQ(random_seed(), seed_after(start, 51));
    }
    EXPECT_EQ(session.numbers().start_seed(), seed_after(start, 51));
    EXPECT_EQ(session.numbers().size(), 0);
    walk.run(session, Numbers::Kept);
    expect_levels(levels(session), sign_walk(start, 51, 51, 1, 0.1, 10, false));

    struct Case {
        const char* message;
        double dt, So;
        bool geometric;
        std::size_t points; // kept as the path
        int draws;          // numbers taken
    };
    const Case cases[] = {
        {"dt must be greater than 0", 0, 10, false, 0, 0},
        {"dt is too small for this view", 1e-9, 10, false, 0, 0},
        // m / So with So = 0 faults at the first step, after it has taken its number.
        {"Floating point division by zero", 1, 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        reset_random_seed_for_tests(start);
        walk.p = defaults(StepKind::RandomWalk, c.geometric);
        walk.p.dt = c.dt;
        walk.p.So = c.So;
        try {
            walk.run(session, Numbers::New);
            ADD_FAILURE() << "no fault";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(session.path().levels.size(), c.points);
        EXPECT_EQ(walk.drawn.size(), c.points);
        EXPECT_EQ(session.numbers().size(), c.draws);
        EXPECT_EQ(random_seed(), seed_after(start, c.draws));
    }
    try {
        walk.p = defaults();
        walk.p.dt = 0;
        walk.run(session, Numbers::New);
    } catch (const Exception&) {
    }
    try {
        session.numbers_table();
        ADD_FAILURE() << "a table without a path";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "There are no numbers to save: no path has been drawn");
    }
}

// A walk on workers cancelled from its progress: the parameters, the path, its numbers and the
// source are as they were, whether the walk had begun a new sequence or was taking more of the
// kept one; the kept numbers then walk the old path again.
TEST(BrownianSession, CancelledWalkChangesNothing) {
    struct Case {
        const char* what;
        Numbers numbers;
        double dt;
        double dx;
    };
    const Case cases[] = {
        {"new numbers", Numbers::New, 1, 1},
        {"more kept numbers", Numbers::Kept, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrownianSession session;
        Walk walk;
        reset_random_seed_for_tests(start);
        walk.run(session, Numbers::New);
        const std::vector<double> path = levels(session);

        walk.p.dt = c.dt;
        walk.p.dx = c.dx;
        walk.on_worker = true;
        bool shown = false;
        walk.progress = [&](const BrownianSession::LongWalk& long_walk) {
            shown = true;
            EXPECT_EQ(long_walk.all(), walk.points);
            EXPECT_FALSE(long_walk.finished());
            long_walk.cancel();
        };
        hold_long_walks_for_tests(true);
        const auto result = walk.run(session, c.numbers);
        hold_long_walks_for_tests(false);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(result.cancelled);
        expect_changes(result.changes, false, false, false);
        EXPECT_EQ(levels(session), path);
        EXPECT_EQ(session.path().dt, 1.0);
        EXPECT_EQ(session.parameters().dt, 1.0);
        EXPECT_EQ(session.parameters().dx, 1.0);
        EXPECT_EQ(session.numbers().start_seed(), start);
        EXPECT_EQ(session.numbers().size(), 51);
        EXPECT_EQ(random_seed(), seed_after(start, 51));

        walk.p = defaults();
        walk.on_worker = false;
        walk.run(session, Numbers::Kept);
        EXPECT_EQ(levels(session), path);
        EXPECT_EQ(random_seed(), seed_after(start, 51));
    }
}

// The lesson keeps the seed where the path's numbers begin. Loaded, the next walks draw that
// path again bit for bit (Gaussian deviates included), kept-number walks and the first walk of
// new numbers alike; the walk of new numbers after that draws new ones. A new path asked for
// drops the loaded one.
TEST(BrownianSession, LessonStateDrawsThePathAgain) {
    BrownianSession session;
    Walk walk;
    walk.p = defaults(StepKind::Gaussian);
    reset_random_seed_for_tests(start);
    walk.run(session, Numbers::New);
    const std::vector<double> path = levels(session);
    const BrownianSession::LessonState saved = session.lesson_state();
    EXPECT_EQ(saved.path_seed, start);
    walk.run(session, Numbers::New);
    ASSERT_NE(levels(session), path);

    expect_changes(session.load_lesson_state(saved, StepKind::Gaussian), false, true, false);
    EXPECT_EQ(session.lesson_state().path_seed, start);
    walk.run(session, Numbers::Kept);
    EXPECT_EQ(levels(session), path);
    walk.run(session, Numbers::New);
    EXPECT_EQ(levels(session), path);
    walk.run(session, Numbers::New);
    EXPECT_NE(levels(session), path);

    session.load_lesson_state(saved, StepKind::Gaussian);
    session.drop_loaded_path();
    walk.run(session, Numbers::New);
    EXPECT_NE(levels(session), path);
}

// A seed in a lesson is a whole number from 0 to 2^32 - 1.
TEST(BrownianSession, LessonSeedCheck) {
    const std::string complaint = "a whole number from 0 to 4294967295 is expected";
    struct Case {
        std::optional<double> seed;
        bool good;
    };
    const Case cases[] = {{0.0, true},  {12345.0, true},       {4294967295.0, true},  {-1.0, false},
                          {1.5, false}, {4294967296.0, false}, {std::nullopt, false}, {NAN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(BrownianSession::check_path_seed(c.seed), c.good ? "" : complaint)
            << (c.seed ? *c.seed : -2);
}
