/*
 * Gives the four process parameters an index, so that runs and panel values can be handled in
 * loops, and checks a list of runs before it is loaded. The check stops at the first problem and
 * names the run, counted from 1.
 */
#include "models/interest/model/rate_lesson_state.h"

#include "models/interest/model/rate_store.h"

#include <cmath>
#include <cstddef>

double& parameter(PathModel& m, int i) {
    switch (i) {
    case 0:
        return m.r0;
    case 1:
        return m.a;
    case 2:
        return m.b;
    // Any index other than 0, 1 or 2 gives sigma, so callers must stay within 0..3.
    default:
        return m.sigma;
    }
}

double parameter(const PathModel& m, int i) {
    // Casting const away is harmless here because the reference is read at once and returned by
    // value.
    return parameter(const_cast<PathModel&>(m), i);
}

std::string check_runs(const std::vector<PathRun>& runs) {
    int total = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const PathRun& run = runs[i];
        const std::string where = "run " + std::to_string(i + 1) + ": ";
        if (run.count < 1 || run.count > max_paths)
            return where + "the count is not from 1 to " + std::to_string(max_paths);
        total += run.count;
        // Testing after each addition, with each count already bounded, keeps the total from
        // overflowing.
        if (total > max_paths)
            return where + "more than " + std::to_string(max_paths) + " paths in all";
        // An enum made from a number can hold a value that is none of its items.
        const int model = static_cast<int>(run.model);
        if (model < 0 || model > 4)
            return where + "the model is not an item number from 0 to 4";
        for (const std::optional<double>& v : run.values)
            if (v && !std::isfinite(*v))
                return where + "a parameter is not a number";
        if (run.values[3] && *run.values[3] < 0)
            return where + "sigma is below 0";
        if (run.rates.empty())
            continue;
        if (run.model != RateModel::HullWhite)
            return where + "only Hull-White runs keep their rates";
        const ColumnRange c = run.grid.columns;
        // Columns 100..102 need three rates per row; an empty range needs empty rows, still one
        // per path.
        const std::size_t columns =
            c.last < c.first ? 0 : static_cast<std::size_t>(c.last - c.first + 1);
        if (run.rates.size() != static_cast<std::size_t>(run.count))
            return where + "the kept rates are not one row per path";
        for (const std::vector<double>& row : run.rates)
            if (row.size() != columns)
                return where + "a row of kept rates does not cover the run's columns";
    }
    return {};
}
