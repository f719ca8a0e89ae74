/*
 * Turns the stored rows on their side: the outer loop walks the grid's columns and the inner one
 * the paths, so each stored path becomes a CSV column.
 */
#include "models/interest/model/path_csv.h"

#include <string>
#include <vector>

CsvTable stored_paths_csv(const RateStore& store, StoredRow which, const TimeGrid& grid) {
    const std::string prefix = which == StoredRow::Rates ? "rate_" : "price_";
    std::vector<std::string> header = {"column", "t"};
    for (int k = 1; k <= store.sim_count; ++k)
        header.push_back(prefix + std::to_string(k));
    CsvTable table(header);
    // An empty range of columns leaves a table with just its header.
    for (int c = grid.columns.first; c <= grid.columns.last; ++c) {
        table.integer(c).coordinate(grid.time(c));
        for (int k = 1; k <= store.sim_count; ++k)
            table.number(which == StoredRow::Rates ? store.rates(k)[c] : store.prices(k)[c]);
        table.end_row();
    }
    return table;
}
