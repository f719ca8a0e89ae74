/*
 * Writes the frequency tables of a Heston grid as one CSV table. Each grid point that has a table
 * gives a "point" row with its statistics, then a "below" row, one row per bin and an "above" row.
 * The rows share one set of columns, so fields that do not apply to a row are left blank.
 */
#include "models/heston/heston_csv.h"

#include "numeric/errors.h"
#include "numeric/extended.h"

#include <cmath>
#include <memory>

namespace {
const std::vector<std::string> columns = {
    "rho",      "gamma",  "kind",       "bin",       "price_from", "price_to",
    "count",    "shown",  "runs",       "mean",      "sd",         "skew",
    "kurtosis", "strike", "call_value", "put_value", "prob_above", "prob_below"};

// n empty fields.
void blanks(CsvTable& table, int n) {
    for (int k = 0; k < n; ++k)
        table.blank();
}

void point_row(CsvTable& table, double rho, double gamma, const Tfreq& source,
               const OptionReadout& r, Tfreq& work) {
    table.number(rho).number(gamma).text("point").blank().blank().blank().blank().blank();
    table.integer(source.total);
    // The source is const, while calc_moments() stores its results in the table. The assignment
    // also replaces the scratch table's range and width, so the values it was built with do not
    // matter.
    work = source;
    try {
        work.calc_moments();
    } catch (const Exception&) {
        // No values inside the range, or all in one bin: no moments to show.
        blanks(table, 9);
        table.end_row();
        return;
    }
    table.number(work.mean).number(std::sqrt(work.variance)).number(work.skew);
    table.number(work.kurtosis).number(r.strike);
    table.number(work.call_value(r.strike, r.rate, r.tau));
    table.number(work.put_value(r.strike, r.rate, r.tau));
    table.number(work.prob_above(r.strike)).number(work.prob_below(r.strike));
    table.end_row();
}

void bin_rows(CsvTable& table, double rho, double gamma, const Tfreq& t) {
    table.number(rho).number(gamma).text("below").blank().blank().number(t.lo).integer(t.below);
    blanks(table, 11);
    table.end_row();
    for (int i = 0; i <= t.last_bin(); ++i) {
        // Multiplying from lo keeps rounding from building up across the bins. With lo 40, hi 140
        // and a bin width of 0.5, last_bin() is 200, so the last row starts at 140 and counts only
        // prices equal to hi.
        const extended from = t.lo + static_cast<extended>(i) * t.bin_width;
        table.number(rho).number(gamma).text("bin").integer(i);
        table.number(static_cast<double>(from))
            .number(static_cast<double>(from + t.bin_width))
            .integer(t.counts[i]);
        if (t.is_smoothed)
            table.number(t.smoothed[i]);
        else
            table.blank();
        blanks(table, 10);
        table.end_row();
    }
    table.number(rho).number(gamma).text("above").blank().number(t.hi).blank().integer(t.above);
    blanks(table, 11);
    table.end_row();
}
} // namespace

CsvTable heston_tables_csv(const HestonGrid& grid,
                           const std::function<const Tfreq*(int i, int j)>& table_of,
                           const OptionReadout& readout) {
    CsvTable table(columns);
    // One scratch table for the moments, which a table computes into itself.
    auto work = std::make_unique<Tfreq>(0, 1, 1);
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i) {
            // A null table means the point has no results, and it gets no rows.
            const Tfreq* t = table_of(i, j);
            if (t == nullptr)
                continue;
            point_row(table, grid.rho(i), grid.gamma(j), *t, readout, *work);
            bin_rows(table, grid.rho(i), grid.gamma(j), *t);
        }
    return table;
}
