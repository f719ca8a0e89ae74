#pragma once

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_model.h"
#include "numeric/csv_writer.h"

#include <functional>

// What the option read-out of every grid point uses: the strike, and the rate and term the
// sweep ran with.
struct OptionReadout {
    double strike = 0;
    double rate = 0;
    double tau = 0;
};

// The frequency tables of a sweep's grid, point by point in the sweep's order (all rho of the
// first gamma, then of the next ...), points without a table left out. Each point gives
//   a "point" row: runs (the table's total), mean, sd, skew, kurtosis, strike, call_value,
//       put_value, prob_above and prob_below (the shares of the bins whose centre lies above and
//       below the strike); these are blank when the table has no variance to standardise by;
//       then call_value_all_runs, put_value_all_runs, prob_above_all_runs and
//       prob_below_all_runs, the same over every run with those beyond the range at their
//       exact prices (blank when the strike lies outside the range);
//   a "below" row: the count of terminal prices below the range (price_to is its low end);
//   a "bin" row per bin 0..N: its price range [price_from, price_to), count and shown value
//       (after smoothing; blank when the table has not been smoothed);
//   an "above" row: the count above the range (price_from is its high end).
// The counts of a point's below, bin and above rows add up to its runs. The grid coordinates
// (rho, gamma, the bin edges) are written to 15 significant digits, the results in full.
CsvTable heston_tables_csv(const HestonGrid& grid,
                           const std::function<const Tfreq*(int i, int j)>& table_of,
                           const OptionReadout& readout);
