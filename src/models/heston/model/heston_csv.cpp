#include "models/heston/model/heston_csv.h"

#include "models/heston/model/mc_standard_error.h"
#include "numeric/errors.h"
#include "numeric/extended.h"

#include <cmath>
#include <memory>

namespace {
const std::vector<std::string> columns = {"rho",
                                          "gamma",
                                          "kind",
                                          "bin",
                                          "price_from",
                                          "price_to",
                                          "count",
                                          "shown",
                                          "runs",
                                          "mean",
                                          "sd",
                                          "skew",
                                          "kurtosis",
                                          "strike",
                                          "call_value",
                                          "put_value",
                                          "prob_above",
                                          "prob_below",
                                          "call_value_all_runs",
                                          "put_value_all_runs",
                                          "prob_above_all_runs",
                                          "prob_below_all_runs"};

// Fields after a row's own: the point row's estimates over every run.
constexpr int all_runs_fields = 4;

// n empty fields.
void blanks(CsvTable& table, int n) {
    for (int k = 0; k < n; ++k)
        table.blank();
}

// The call and put values and probabilities over every run, the runs beyond the range at their
// exact prices; blank when the strike lies outside the range or there are fewer than two runs.
void all_runs_fields_of(CsvTable& table, const Tfreq& t, const OptionReadout& r) {
    McEstimate call, put;
    try {
        if (mc_all_runs_estimate(t, r.strike, r.rate, r.tau, HestonOption::call, call) &&
            mc_all_runs_estimate(t, r.strike, r.rate, r.tau, HestonOption::put, put)) {
            table.number(call.value).number(put.value).number(call.prob_itm);
            table.number(put.prob_itm);
            return;
        }
    } catch (const Exception&) {
    }
    blanks(table, all_runs_fields);
}

void point_row(CsvTable& table, double rho, double gamma, const Tfreq& source,
               const OptionReadout& r, Tfreq& work) {
    table.coordinate(rho).coordinate(gamma).text("point").blank().blank().blank().blank().blank();
    table.integer(source.total);
    work = source;
    try {
        work.calc_moments();
    } catch (const Exception&) {
        // No values inside the range, or all in one bin: no moments to show.
        blanks(table, 9);
        all_runs_fields_of(table, source, r);
        table.end_row();
        return;
    }
    table.number(work.mean).number(std::sqrt(work.variance)).number(work.skew);
    table.number(work.kurtosis).number(r.strike);
    table.number(work.call_value(r.strike, r.rate, r.tau));
    table.number(work.put_value(r.strike, r.rate, r.tau));
    table.number(work.prob_above(r.strike)).number(work.prob_below(r.strike));
    all_runs_fields_of(table, source, r);
    table.end_row();
}

// The bin edges are coordinates of the table's grid, lo + i w, each formed from its index.
void bin_rows(CsvTable& table, double rho, double gamma, const Tfreq& t) {
    table.coordinate(rho).coordinate(gamma).text("below").blank().blank().coordinate(t.lo);
    table.integer(t.below);
    blanks(table, 11 + all_runs_fields);
    table.end_row();
    for (int i = 0; i <= t.last_bin(); ++i) {
        const extended from = t.lo + static_cast<extended>(i) * t.bin_width;
        const extended to = t.lo + static_cast<extended>(i + 1) * t.bin_width;
        table.coordinate(rho).coordinate(gamma).text("bin").integer(i);
        table.coordinate(static_cast<double>(from))
            .coordinate(static_cast<double>(to))
            .integer(t.counts[i]);
        if (t.is_smoothed)
            table.number(t.smoothed[i]);
        else
            table.blank();
        blanks(table, 10 + all_runs_fields);
        table.end_row();
    }
    table.coordinate(rho).coordinate(gamma).text("above").blank().coordinate(t.hi).blank();
    table.integer(t.above);
    blanks(table, 11 + all_runs_fields);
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
            const Tfreq* t = table_of(i, j);
            if (t == nullptr)
                continue;
            point_row(table, grid.rho(i), grid.gamma(j), *t, readout, *work);
            bin_rows(table, grid.rho(i), grid.gamma(j), *t);
        }
    return table;
}
