#pragma once

#include "numeric/csv_writer.h"

#include <vector>

// The points of the path last drawn: the levels from the start (step 0) on, and the time step
// that spaced them. The times are not kept: they are made again by the same repeated addition
// that the walk used, so they come out bit for bit as drawn, in half the memory.
struct PathRecord {
    double dt = 0;
    std::vector<double> levels;
};

// One row per point: step, t (years), x (the level).
CsvTable brownian_path_csv(const PathRecord& path);
