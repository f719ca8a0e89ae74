#pragma once

#include "models/interest/model/rate_store.h"
#include "numeric/extended.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

// The sums of the rates of each stored row over a range of columns, kept between calls: a row
// is summed again only when the store counts a new write of it or its range changes. Reading
// 2000 rows of 745 rates takes about a millisecond; a window that shows the mean at every
// repaint keeps one of these.
struct RateSums {
    std::vector<ColumnRange> ranges;   // the range each row was summed over
    std::vector<std::uint32_t> writes; // the store's write count of each row when summed
    std::vector<double> sums;
    std::vector<char> known;
};

// How path k is discounted: over its columns `range`, dt years per column, at r - shift.
// Rows made at another window width keep their own columns and dt.
struct RowDiscount {
    ColumnRange range;
    double dt = 0;
    double shift = 0;
};

// Nothing when no path is stored. A price beyond the double range throws EOverflow. With
// `sums`, rows unchanged since they were last summed are not read again.
std::optional<PathPriceMean> path_price_mean(const RateStore& store,
                                             const std::function<RowDiscount(int k)>& discount_of,
                                             double nominal, RateSums* sums = nullptr);
// Path k's discounted price X_k, and after it the mean and the sum of squared deviations
// (Welford) of X_1..X_k, for k = 1..sim_count in turn. path_price_mean is its last call, so a
// caller that follows the estimate path by path ends on the same mean to the last bit.
using RunningMeanVisit = std::function<void(int k, extended mean, extended squares)>;
void for_each_running_mean(const RateStore& store,
                           const std::function<RowDiscount(int k)>& discount_of, double nominal,
                           RateSums* sums, const RunningMeanVisit& visit);

// Every path discounted alike.
std::optional<PathPriceMean> path_price_mean(const RateStore& store, ColumnRange range, double dt,
                                             double shift, double nominal,
                                             RateSums* sums = nullptr);
