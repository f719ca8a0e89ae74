/*
 * Turns short rates into bond prices: one price_curve overload derives dt and the shift from the
 * settings and the time grid, the other walks the columns with them, and mean_price averages the
 * stored curves at their first columns.
 */
#include "models/interest/model/bond_price.h"

#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <cmath>

double increment_shift(double dt, double lambda, double sigma) {
    if (lambda == 0)
        return 0;
    return checked_double(checked_div(checked_sqrt(dt) * lambda, sigma));
}

void price_curve(PriceCurveKind kind, double dt, double shift, double start, const RateRow& rates,
                 ColumnRange range, RateRow& prices) {
    // The running price stays in extended precision; only the stored copies are rounded to double,
    // so that rounding does not build up along the path.
    extended P = start;
    if (kind == PriceCurveKind::RollUp) {
        for (int c = range.first; c <= range.last; ++c) {
            prices[c] = static_cast<double>(P);
            P = checked_value(P * checked_exp(static_cast<extended>(dt) * rates[c] - shift));
        }
    } else {
        // For columns 0 to 2, prices[2] is start, prices[1] uses rates[2], and prices[0] uses
        // rates[2] and rates[1]; rates[0] affects no stored price.
        for (int c = range.last; c >= range.first; --c) {
            prices[c] = static_cast<double>(P);
            P = checked_value(P * checked_exp(-static_cast<extended>(dt) * (rates[c] - shift)));
        }
    }
}

void price_curve(const PriceSettings& in, const TimeGrid& grid, const RateRow& rates,
                 RateRow& prices) {
    const double dt = grid.dt();
    const double s = increment_shift(dt, in.lambda, in.sigma);
    price_curve(in.kind, dt, s, in.start, rates, grid.columns, prices);
}

double mean_price(const RateStore& store) {
    extended sum = 0;
    for (int k = 1; k <= store.sim_count; ++k) {
        const ColumnRange columns = store.grid(k).columns;
        if (columns.first <= columns.last)
            sum += store.prices(k)[columns.first];
    }
    return checked_double(checked_div(sum, store.sim_count));
}
