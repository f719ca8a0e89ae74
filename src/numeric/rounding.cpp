/*
 * Turns extended values into 32-bit integers. The rounding functions shift their argument where
 * needed so that truncation lands on the wanted integer, and end in safe_trunc, which clamps large
 * values before the cast to int.
 */
#include "numeric/rounding.h"

#include <cmath>
#include <utility>

namespace {
constexpr extended trunc_limit = 2147000000.0L;

bool has_fraction(extended x) {
    return std::trunc(x) != x;
}
} // namespace

int safe_trunc(extended x, int& status) {
    status = 0;
    if (x > trunc_limit)
        return 2147000000;
    if (x < -trunc_limit)
        return -2147000000;
    // NaN fails both comparisons above and would otherwise reach the cast, which is undefined for
    // it.
    if (std::isnan(x))
        return 0;
    return static_cast<int>(std::trunc(x));
}

int round_to_int(extended x) {
    int status = 0;
    return x > 0 ? safe_trunc(x + 0.5L, status) : safe_trunc(x - 0.5L, status);
}

int round_half_up(extended x) {
    return floor_to_int(x + 0.5L);
}

int floor_to_int(extended x) {
    int status = 0;
    if (x >= 0 || !has_fraction(x))
        return safe_trunc(x, status);
    // -2.3 becomes -3.3 and truncates to -3.
    return safe_trunc(x - 1, status);
}

int ceil_to_int(extended x) {
    int status = 0;
    if (!has_fraction(x))
        return safe_trunc(x, status);
    return floor_to_int(x + 1);
}

bool is_whole(extended x) {
    return std::fabs(x - round_to_int(x)) < 1e-6L;
}

void swap_extended(extended& a, extended& b) {
    std::swap(a, b);
}
void swap_double(double& a, double& b) {
    std::swap(a, b);
}
