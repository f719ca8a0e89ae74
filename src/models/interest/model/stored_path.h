#pragma once

#include "models/interest/model/rate_store.h"

#include <cstdint>

// A stored path made again from what its row keeps instead of its numbers: the deviates drawn
// anew from the state of the random source they were first drawn from, the rates replayed from
// them with the path's model and parameters on its own time grid. Replayed on the same program
// both come out the same to the last bit, since the draws and the steps are the same arithmetic
// in the same order.

// The deviates of a path over `columns`, drawn from `seed` as a simulation draws them: one
// standard normal per column in increasing order. The program's random source is left after the
// last draw.
void draw_path_normals(std::uint32_t seed, ColumnRange columns, RateRow& normals);

// Where the random source stands after the deviates of a path over `columns` drawn from `seed`
// (each normal deviate takes two uniforms), without drawing them.
std::uint32_t seed_after_path(std::uint32_t seed, ColumnRange columns);

// The rates of a path of process `m` on `grid` from its deviates; theta is the Hull-White level
// on the grid's columns. Throws, as the simulation does, where a rate leaves the double range.
void replay_stored_rates(const PathModel& m, const TimeGrid& grid, const RateRow& theta,
                         const RateRow& normals, RateRow& rates);
