#pragma once

#include "models/brownian/model/large_allocator.h"
#include "numeric/csv_writer.h"

#include <vector>

// The points of the path last drawn: the levels from the start (step 0) on, and the time step
// that spaced them. The times are not kept: point k lies at time k dt (the walk drew it at the
// sum of k additions of dt, which differs from that only in its last bits).
struct PathRecord {
    double dt = 0;
    LargeVector<double> levels;
};

// One row per point: step, t = k dt (years, as a grid coordinate: 15 significant digits), x
// (the level, every bit).
CsvTable brownian_path_csv(const PathRecord& path);
