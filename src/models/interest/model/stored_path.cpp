/*
 * Rebuilds a row in two stages, deviates from the seed and then rates from the deviates, while
 * seed_after_path jumps the generator ahead by arithmetic alone.
 */
#include "models/interest/model/stored_path.h"

#include "models/interest/model/short_rate.h"
#include "numeric/random.h"

namespace {
std::uint64_t column_count_of(ColumnRange columns) {
    // An empty range counts 0; widening both bounds before subtracting keeps the difference from
    // overflowing int.
    return columns.last < columns.first ? 0
                                        : static_cast<std::uint64_t>(columns.last) -
                                              static_cast<std::uint64_t>(columns.first) + 1;
}
} // namespace

void draw_path_normals(std::uint32_t seed, ColumnRange columns, RateRow& normals) {
    set_random_seed(seed);
    for (int c = columns.first; c <= columns.last; ++c)
        normals[c] = next_normal();
}

std::uint32_t seed_after_path(std::uint32_t seed, ColumnRange columns) {
    // Columns 5..7 hold 3 deviates, so the state moves on by 6.
    return lcg_advance(seed, 2 * column_count_of(columns));
}

void replay_stored_rates(const PathModel& m, const TimeGrid& grid, const RateRow& theta,
                         const RateRow& normals, RateRow& rates) {
    const RateParams p{m.r0, grid.dt(), m.a, m.b, m.sigma};
    replay_rate_path(m.model, p, theta, grid.columns, normals, rates);
}
