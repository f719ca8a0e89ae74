#include "models/interest/path_price_mean.h"

#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <cmath>

std::optional<PathPriceMean> path_price_mean(const RateStore& store, ColumnRange range, double dt,
                                             double shift, double nominal) {
    const int n = store.sim_count;
    if (n <= 0)
        return std::nullopt;
    // Welford's running mean and sum of squared deviations: no cancellation when the prices
    // are close together.
    extended mean = 0;
    extended squares = 0;
    for (int k = 1; k <= n; ++k) {
        const RateRow& row = store.rates(k);
        // The sum runs in double with four partial sums: it is the hot part of a repaint with
        // 2000 paths, and 745 rates of similar size lose nothing that shows in eight digits.
        double part[4] = {0, 0, 0, 0};
        int c = range.first + 1;
        for (; c + 3 <= range.last; c += 4)
            for (int i = 0; i < 4; ++i)
                part[i] += row[c + i];
        for (; c <= range.last; ++c)
            part[0] += row[c];
        const extended rate_sum = static_cast<extended>(part[0]) + part[1] + part[2] + part[3];
        const int steps = range.last > range.first ? range.last - range.first : 0;
        const extended exponent = -static_cast<extended>(dt) * (rate_sum - steps * shift);
        const extended price = checked_value(nominal * checked_exp(exponent));
        const extended delta = price - mean;
        mean += delta / k;
        squares += delta * (price - mean);
    }
    PathPriceMean result;
    result.mean = checked_double(mean);
    result.count = n;
    if (n > 1)
        result.standard_error = static_cast<double>(std::sqrt(squares / (n - 1) / n));
    return result;
}
