#pragma once

#include "models/interest/rate_store.h"

#include <optional>

// The Monte Carlo estimate of a zero-coupon bond price from the stored short-rate paths. Path k
// prices the nominal paid at the last column of `range` at
//   X_k = nominal * exp(-dt * sum_{first < c <= last} (r_c - s)),
// the value its "Discount back" curve starts at; the estimate is their mean, with the standard
// error of the mean sd / sqrt(n) (sd with n - 1 in the denominator).
struct PathPriceMean {
    double mean = 0;
    int count = 0;
    // None for a single path, whose spread is unknown.
    std::optional<double> standard_error;
};

// Nothing when no path is stored. A price beyond the double range throws EOverflow.
std::optional<PathPriceMean> path_price_mean(const RateStore& store, ColumnRange range, double dt,
                                             double shift, double nominal);
