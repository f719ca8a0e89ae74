#include "numeric/combinatorics.h"

namespace {
constexpr int largest_factorial = 1754;
}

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
