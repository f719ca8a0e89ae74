#pragma once

#include "numeric/extended.h"

// n! multiplied up in increasing order; 1 for n = 0, -1 for n < 0 and -2 beyond the largest
// factorial the extended format holds (1754! ~ 1.98e4930 in the x87 format, 170! where
// extended is a double).
extended factorial(int n);

// n! / (r! (n - r)!), not rounded; -2 when n or r exceeds that largest factorial, -1 when n < 0,
// r < 0 or r > n.
extended n_choose_r(int n, int r);
