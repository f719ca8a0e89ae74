/*
 * Prices each stored path from the sum of its rates and folds the prices into a running mean and
 * spread. Both forms of path_price_mean end in for_each_running_mean, which takes each path's sum
 * from cached_rate_sum. The cache holds plain sums of rates, with dt, shift and nominal applied
 * afterwards, so changing those reads no row again.
 */
#include "models/interest/model/path_price_mean.h"

#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <cmath>

namespace {
// sum_{first < c <= last} r_c. It runs in double with eight partial sums, which the processor
// adds side by side; 745 rates of similar size lose nothing that shows in eight digits.
double rate_sum(const RateRow& row, ColumnRange range) {
    double part[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // The first column is left out because each rate covers the step that ends at its column. For
    // 10..20 the blocks take 11..18 and the loop after them adds 19 and 20.
    int c = range.first + 1;
    for (; c + 7 <= range.last; c += 8)
        for (int i = 0; i < 8; ++i)
            part[i] += row[c + i];
    for (; c <= range.last; ++c)
        part[0] += row[c];
    return ((part[0] + part[1]) + (part[2] + part[3])) +
           ((part[4] + part[5]) + (part[6] + part[7]));
}

double cached_rate_sum(const RateStore& store, int k, ColumnRange range, RateSums* sums) {
    if (sums == nullptr)
        return rate_sum(store.rates(k), range);
    // A new or wrongly sized cache starts with each row marked unknown, so its zero sums are not
    // taken for results.
    if (sums->sums.size() != static_cast<std::size_t>(max_paths)) {
        sums->ranges.assign(max_paths, ColumnRange{});
        sums->writes.assign(max_paths, 0);
        sums->sums.assign(max_paths, 0);
        sums->known.assign(max_paths, 0);
    }
    const std::size_t i = k - 1;
    const ColumnRange& summed = sums->ranges[i];
    // The key is the row's write count and range and does not name the store, so one RateSums must
    // serve one store.
    if (!sums->known[i] || sums->writes[i] != store.rate_writes[i] || summed.first != range.first ||
        summed.last != range.last) {
        sums->sums[i] = rate_sum(store.rates(k), range);
        sums->ranges[i] = range;
        sums->writes[i] = store.rate_writes[i];
        sums->known[i] = 1;
    }
    return sums->sums[i];
}
} // namespace

std::optional<PathPriceMean> path_price_mean(const RateStore& store, ColumnRange range, double dt,
                                             double shift, double nominal, RateSums* sums) {
    return path_price_mean(
        store,
        [&](int) {
            return RowDiscount{range, dt, shift};
        },
        nominal, sums);
}

void for_each_running_mean(const RateStore& store,
                           const std::function<RowDiscount(int k)>& discount_of, double nominal,
                           RateSums* sums, const RunningMeanVisit& visit) {
    // Welford's running mean and sum of squared deviations: no cancellation when the prices
    // are close together.
    extended mean = 0;
    extended squares = 0;
    for (int k = 1; k <= store.sim_count; ++k) {
        const RowDiscount d = discount_of(k);
        const extended sum_of_rates = cached_rate_sum(store, k, d.range, sums);
        // An empty range has no steps and a zero sum, so the exponent is zero and the price is the
        // nominal itself.
        const int steps = d.range.last > d.range.first ? d.range.last - d.range.first : 0;
        const extended exponent =
            -static_cast<extended>(d.dt) * (sum_of_rates - steps * static_cast<extended>(d.shift));
        const extended price = checked_value(nominal * checked_exp(exponent));
        const extended delta = price - mean;
        mean += delta / k;
        // One factor uses the old mean and one the new. Prices 90 and 100 give mean 95 and squares
        // 10 * 5 = 50, hence a standard error of sqrt(50 / 1 / 2) = 5.
        squares += delta * (price - mean);
        visit(k, mean, squares);
    }
}

std::optional<PathPriceMean> path_price_mean(const RateStore& store,
                                             const std::function<RowDiscount(int k)>& discount_of,
                                             double nominal, RateSums* sums) {
    const int n = store.sim_count;
    if (n <= 0)
        return std::nullopt;
    extended mean = 0;
    extended squares = 0;
    for_each_running_mean(store, discount_of, nominal, sums, [&](int, extended m, extended s) {
        mean = m;
        squares = s;
    });
    PathPriceMean result;
    result.mean = checked_double(mean);
    result.count = n;
    if (n > 1)
        result.standard_error = static_cast<double>(std::sqrt(squares / (n - 1) / n));
    return result;
}
