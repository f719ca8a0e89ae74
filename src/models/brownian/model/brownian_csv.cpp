#include "models/brownian/model/brownian_csv.h"

#include <cstddef>

// The times are grid coordinates k dt, each rounded once, not the sums that the walk
// accumulated: those carry the rounding of every addition before them.
CsvTable brownian_path_csv(const PathRecord& path) {
    CsvTable table({"step", "t", "x"});
    for (std::size_t k = 0; k < path.levels.size(); ++k) {
        const double t = static_cast<double>(k) * path.dt;
        table.integer(static_cast<long long>(k)).coordinate(t).number(path.levels[k]).end_row();
    }
    return table;
}
