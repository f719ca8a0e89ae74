#include "numeric/combinatorics.h"

namespace {
// The largest n whose n! the extended format holds: 1754 (~1.98e4930) in the x87 format, 170
// (~7.26e306) where extended is a double.
constexpr int largest_factorial = [] {
    extended product = 1;
    int n = 1;
    while (product <= extended_limits::max() / (n + 1))
        product *= ++n;
    return n;
}();
} // namespace

extended factorial(int n) {
    if (n < 0)
        return -1;
    if (n > largest_factorial)
        return -2;
    extended product = 1;
    for (int k = 2; k <= n; ++k)
        product *= k;
    return product;
}

extended n_choose_r(int n, int r) {
    if (n > largest_factorial || r > largest_factorial)
        return -2;
    if (n < 0 || r < 0 || r > n)
        return -1;
    return factorial(n) / (factorial(r) * factorial(n - r));
}
