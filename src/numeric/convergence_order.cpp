/*
 * Fits a line to the logarithms in two passes: the first finds the means, the second the centred
 * sums whose quotient is the slope. Both apply the same usable test, so the means belong to
 * exactly the points summed later.
 */
#include "numeric/convergence_order.h"

#include <algorithm>
#include <cmath>

std::optional<double> observed_order(const std::vector<double>& x,
                                     const std::vector<double>& error) {
    // Least squares on (u, v) = (ln x, ln|error|): slope = Σ(u − ū)(v − v̄) / Σ(u − ū)².
    double su = 0;
    double sv = 0;
    std::size_t count = 0;
    const std::size_t n = std::min(x.size(), error.size());
    auto usable = [&](std::size_t i) {
        return x[i] > 0 && std::isfinite(x[i]) && std::isfinite(error[i]) && error[i] != 0;
    };
    for (std::size_t i = 0; i < n; ++i)
        if (usable(i)) {
            su += std::log(x[i]);
            sv += std::log(std::fabs(error[i]));
            ++count;
        }
    if (count < 2)
        return std::nullopt;
    const double mu = su / static_cast<double>(count);
    const double mv = sv / static_cast<double>(count);
    double suu = 0;
    double suv = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (usable(i)) {
            const double du = std::log(x[i]) - mu;
            suu += du * du;
            suv += du * (std::log(std::fabs(error[i])) - mv);
        }
    // All usable x are equal, so the line would be vertical. With x = 0.1, 0.2 and errors 0.01,
    // 0.04 the slope is ln 4 / ln 2 = 2.
    if (suu == 0)
        return std::nullopt;
    return suv / suu;
}
