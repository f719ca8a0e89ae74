// The walk and the Brownian rescaling of its step, without a window.

#include "models/brownian/model/brownian_path.h"
#include "models/brownian/model/brownian_scaling.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<PathPoint> walk(const PathParams& p, double t_end) {
    std::vector<PathPoint> points;
    walk_path(p, t_end, [&](const PathPoint& point) { points.push_back(point); });
    return points;
}

std::string message_of(const PathParams& p, double t_end) {
    try {
        walk(p, t_end);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

// The window's defaults: dt 1, dx 1, drift 0.1, So 10.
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

} // namespace

// A random-walk step is drift +- dx = 0.1 +- 1: the level moves by +1.1 or -0.9 (arithmetic) or
// is multiplied by 1 + (0.1 +- 1) / 10 = 1.11 or 0.91 (geometric). Over the default view
// (t_end = 50) the loop runs for t = 0, 1, ..., 50: 51 segments ending at t = 51.
TEST(BrownianPath, RandomWalkStepsFromTheDefaults) {
    for (const bool geometric : {false, true}) {
        SCOPED_TRACE(geometric ? "geometric" : "arithmetic");
        reset_random_seed_for_tests();
        const auto points = walk(defaults(StepKind::RandomWalk, geometric), 50);
        ASSERT_EQ(points.size(), 52u);
        EXPECT_EQ(points.front().t, 0.0);
        EXPECT_EQ(points.front().y, 10.0);
        EXPECT_EQ(points.back().t, 51.0);
        int ups = 0;
        for (std::size_t k = 1; k < points.size(); ++k) {
            EXPECT_EQ(points[k].step, static_cast<std::int64_t>(k));
            EXPECT_DOUBLE_EQ(points[k].t, static_cast<double>(k));
            const double up = geometric ? 1.11 : 1.1;
            const double down = geometric ? 0.91 : -0.9;
            const double change =
                geometric ? points[k].y / points[k - 1].y : points[k].y - points[k - 1].y;
            const bool is_up = std::abs(change - up) < 1e-9;
            const bool is_down = std::abs(change - down) < 1e-9;
            EXPECT_TRUE(is_up || is_down) << "step " << k << " changed by " << change;
            ups += is_up;
        }
        // Both directions occur: 51 fair coin flips all alike has chance 2^-50.
        EXPECT_GT(ups, 0);
        EXPECT_LT(ups, 51);
    }
}

// The loop test comes before the increment, so the path ends at the first multiple of dt beyond
// t_end: floor(t_end / dt) + 1 segments. The steps are exact binary fractions here, so repeated
// addition is exact.
TEST(BrownianPath, SegmentCountFollowsTheView) {
    struct Case {
        double dt;
        double t_end;
        std::size_t segments;
        double last_t;
    };
    const Case cases[] = {
        // dt    t_end  segments  last t
        {1, 50, 51, 51},        // the default view
        {1, 100, 101, 101},     // x axis zoomed out to 100
        {0.5, 50, 101, 50.5},   // after "halve"
        {2, 50, 26, 52},        // after "double"
        {0.25, 50, 201, 50.25}, // halved twice
        {1, 0, 1, 1},           // t = 0 still passes the test t <= 0
        {1, -1, 0, 0},          // right edge left of the start: only the start point
        {100, 50, 1, 100},      // one step crosses the view
    };
    for (const Case& c : cases) {
        PathParams p = defaults();
        p.dt = c.dt;
        const auto points = walk(p, c.t_end);
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << ", t_end " << c.t_end);
        ASSERT_EQ(points.size(), c.segments + 1);
        EXPECT_EQ(points.back().t, c.last_t);
        EXPECT_EQ(steps_to_cross(c.dt, c.t_end), static_cast<extended>(c.segments));
    }
}

// A non-positive dt would loop for ever and a tiny one for too long; both are refused before
// anything is visited. The limit is 10^7 steps: floor(t_end / dt) + 1 <= 10^7.
TEST(BrownianPath, RefusedTimeSteps) {
    struct Case {
        double dt;
        double t_end;
        const char* message;
    };
    const Case cases[] = {
        {0, 50, "dt must be greater than 0"},
        {-1, 50, "dt must be greater than 0"},
        {0, -10, "dt must be greater than 0"},           // even with nothing to draw
        {1e-9, 50, "dt is too small for this view"},     // 5 * 10^10 steps
        {4.9e-324, 50, "dt is too small for this view"}, // the smallest double
        {1, 1e7, "dt is too small for this view"},       // 10^7 + 1 steps
        {1, 1e20, "dt is too small for this view"},      // t + 1 = t long before t_end
    };
    for (const Case& c : cases) {
        PathParams p = defaults();
        p.dt = c.dt;
        bool visited = false;
        try {
            walk_path(p, c.t_end, [&](const PathPoint&) { visited = true; });
            ADD_FAILURE() << "dt " << c.dt << " over " << c.t_end << " was not refused";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message) << "dt " << c.dt << ", t_end " << c.t_end;
        }
        EXPECT_FALSE(visited);
    }
    // Exactly at the limit: 9999999 / 1 + 1 = 10^7 steps are allowed.
    EXPECT_NO_THROW(check_time_step(1, 9999999));
}

// Faults of the level stop the walk before a bad value is visited: the geometric step m / So
// with So = 0 (x / 0, or 0 / 0 when the step is 0), and a level beyond the range of a double.
TEST(BrownianPath, LevelFaults) {
    struct Case {
        double dx;
        double drift;
        double So;
        std::size_t points_before;
        const char* message;
    };
    const Case cases[] = {
        {1, 0.1, 0, 1, "Floating point division by zero"},
        {0, 0, 0, 1, "Invalid floating point operation"},
        // |y| = 1e300 after one step, |1e300 * (1 +- 1e300)| = 1e600 after two.
        {1e300, 0, 1, 2, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        PathParams p = defaults(StepKind::RandomWalk, true);
        p.dx = c.dx;
        p.drift = c.drift;
        p.So = c.So;
        std::vector<PathPoint> points;
        try {
            walk_path(p, 50, [&](const PathPoint& point) { points.push_back(point); });
            ADD_FAILURE() << "no fault for dx " << c.dx << ", So " << c.So;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(points.size(), c.points_before);
        for (const PathPoint& point : points)
            EXPECT_TRUE(std::isfinite(point.y));
    }
    // An arithmetic level overflows the same way: 1e308 + 1e308 is beyond the double range.
    PathParams p = defaults();
    p.drift = 1e308;
    p.dx = 0;
    p.So = 1e308;
    EXPECT_EQ(message_of(p, 50), "Floating point overflow");
}

// Over N steps the increments of an arithmetic walk are the steps themselves. A Gaussian step has
// mean drift and standard deviation dx; a random-walk step drift + dx or drift - dx with equal
// chance, so also mean drift and standard deviation dx. The sample mean has standard error
// dx / sqrt N and the sample standard deviation about dx / sqrt(2N) (normal) or less (two
// points); both must lie within 4 standard errors.
TEST(BrownianPath, StepMomentsOverManySteps) {
    constexpr int N = 200000;
    for (const StepKind kind : {StepKind::Gaussian, StepKind::RandomWalk}) {
        SCOPED_TRACE(kind == StepKind::Gaussian ? "Gaussian" : "random walk");
        reset_random_seed_for_tests();
        PathParams p = defaults(kind);
        p.drift = 0.3;
        p.dx = 2;
        p.So = 0;
        double sum = 0;
        double sum_squares = 0;
        double previous = p.So;
        int count = 0;
        walk_path(p, N - 1, [&](const PathPoint& point) {
            if (point.step > 0) {
                const double m = point.y - previous;
                sum += m;
                sum_squares += m * m;
                ++count;
            }
            previous = point.y;
        });
        ASSERT_EQ(count, N);
        const double mean = sum / N;
        const double sd = std::sqrt((sum_squares - N * mean * mean) / (N - 1));
        EXPECT_NEAR(mean, 0.3, 4 * 2 / std::sqrt(N));
        EXPECT_NEAR(sd, 2.0, 4 * 2 / std::sqrt(2.0 * N));
    }
}

// Brownian scaling by c: dt' = c dt, dx' = sqrt(c) dx, drift' = c drift, so drift / dt and
// dx^2 / dt stay. From the defaults (1, 1, 0.1): halve gives (0.5, 1/sqrt 2, 0.05), double gives
// (2, sqrt 2, 0.2); halving twice and doubling twice comes back.
TEST(BrownianScaling, HalveAndDouble) {
    const StepScale start{1, 1, 0.1};
    const StepScale halved = halve_step(start);
    EXPECT_EQ(halved.dt, 0.5);
    EXPECT_DOUBLE_EQ(halved.dx, 0.70710678118654752440);
    EXPECT_DOUBLE_EQ(halved.drift, 0.05);
    const StepScale doubled = double_step(start);
    EXPECT_EQ(doubled.dt, 2.0);
    EXPECT_DOUBLE_EQ(doubled.dx, 1.41421356237309504880);
    EXPECT_DOUBLE_EQ(doubled.drift, 0.2);

    const StepScale back = double_step(double_step(halve_step(halve_step(start))));
    EXPECT_EQ(back.dt, 1.0);
    EXPECT_DOUBLE_EQ(back.dx, 1.0);
    EXPECT_DOUBLE_EQ(back.drift, 0.1);
    // drift per unit time and variance per unit time are kept.
    EXPECT_DOUBLE_EQ(halved.drift / halved.dt, 0.1);
    EXPECT_DOUBLE_EQ(halved.dx * halved.dx / halved.dt, 1.0);

    EXPECT_THROW(double_step({1e308, 1, 0.1}), EOverflow);
}
