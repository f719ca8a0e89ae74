#pragma once

#include "models/fdm/model/fdm_solver.h"
#include "numeric/errors.h"

#include <gtest/gtest.h>

// The grid refuses `p` with exactly `message`, before any node is visited.
inline void expect_refused(const FdmParameters& p, const char* message) {
    int visited = 0;
    try {
        solve_grid(p, [&](const FdmNode&) { ++visited; });
        ADD_FAILURE() << message;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), message);
    }
    EXPECT_EQ(visited, 0);
}
