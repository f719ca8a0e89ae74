/*
 * Turns a recorded path into a table with one row per level; an empty path gives the column names
 * alone.
 */
#include "models/brownian/brownian_csv.h"

#include "models/brownian/brownian_path.h"

#include <cstddef>

CsvTable brownian_path_csv(const PathRecord& path) {
    CsvTable table({"step", "t", "x"});
    double t = 0;
    for (std::size_t k = 0; k < path.levels.size(); ++k) {
        // Step 0 stays at t = 0; with dt = 0.5 the next rows get 0.5 and 1.
        if (k > 0)
            t = next_time(t, path.dt);
        table.integer(static_cast<long long>(k)).number(t).number(path.levels[k]).end_row();
    }
    return table;
}
