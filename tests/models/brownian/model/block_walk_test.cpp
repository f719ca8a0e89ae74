// The walk a block at a time: the levels of the step-by-step walk, whatever the blocks, and a
// fault that keeps the steps before it.

#include "models/brownian/model/block_walk.h"
#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Fed in blocks of uneven sizes (a block may run past the end of the path), the walk writes
// bit for bit the levels walk_path_with visits with the same numbers, and ends at the same step.
TEST(BlockWalk, EqualsTheStepByStepWalk) {
    for (const bool geometric : {false, true})
        for (const double dt : {1.0, 0.01}) {
            SCOPED_TRACE(testing::Message() << "geometric " << geometric << ", dt " << dt);
            PathParams p;
            p.dt = dt;
            p.dx = 0.3;
            p.drift = 0.01;
            p.So = 10;
            p.geometric = geometric;
            // Any numbers will do: a walk only adds and multiplies them.
            std::vector<double> e(6000);
            for (std::size_t i = 0; i < e.size(); ++i)
                e[i] = std::sin(0.7 * static_cast<double>(i));

            std::vector<double> expected;
            walk_path_with(
                p, 50, [&](std::int64_t k) { return e[static_cast<std::size_t>(k - 1)]; },
                [&](const PathPoint& point) { expected.push_back(point.y); });

            BlockWalk walk(p, 50);
            std::vector<double> levels{walk.start()};
            const std::int64_t sizes[] = {1, 7, 64, 1000, 4096};
            for (int call = 0; !walk.ended(); ++call) {
                const std::int64_t k = walk.steps();
                const std::int64_t n = sizes[call % 5];
                std::vector<double> out(static_cast<std::size_t>(n));
                const std::int64_t m = walk.walk(e.data() + k, n, out.data());
                ASSERT_EQ(walk.steps(), k + m);
                levels.insert(levels.end(), out.begin(), out.begin() + m);
            }
            EXPECT_EQ(walk.numbers_used(), walk.steps());
            ASSERT_EQ(levels.size(), expected.size());
            for (std::size_t i = 0; i < levels.size(); ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(levels[i]),
                          std::bit_cast<std::uint64_t>(expected[i]))
                    << i;
        }
}

// A geometric walk from So = 1 with dx = 1e300 and e = +1: y_1 = 1 (1 + 1e300) = 1e300, and
// y_2 = 1e300 (1 + 1e300) overflows. The first level is written and counted; the second step
// has taken its number.
TEST(BlockWalk, AFaultKeepsTheStepsBeforeIt) {
    PathParams p;
    p.dx = 1e300;
    p.drift = 0;
    p.So = 1;
    p.geometric = true;
    BlockWalk walk(p, 50);
    const std::vector<double> e(10, 1.0);
    std::vector<double> out(10);
    EXPECT_THROW(walk.walk(e.data(), 10, out.data()), EOverflow);
    EXPECT_EQ(walk.steps(), 1);
    EXPECT_EQ(walk.numbers_used(), 2);
    EXPECT_EQ(out[0], 1e300);
}

} // namespace
