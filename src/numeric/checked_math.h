#pragma once

#include "numeric/extended.h"

// Powers, logarithms and exponentials. The *_checked functions never fault: they report through
// status (0 success, 1 out of range or undefined, 2 logarithm of a number <= 0) and return 0
// on failure.

extended max_real(extended a, extended b);
int sign_of(extended x);

// 0 for base 0; e^(exponent ln base) for base > 0; for base < 0 the product of trunc(exponent)
// factors equal to base (1 when that count is <= 0).
extended power_unchecked(extended base, extended exponent);

// ln x / ln base, unchecked.
extended log_base(extended base, extended x);
extended log_base_checked(extended base, extended x, int& status);
extended ln_checked(extended x, int& status);
// e^x for -11300 <= x <= 11300, else status 1.
extended exp_checked(extended x, int& status);
// base^exponent; negative bases only to (nearly) whole exponents, as exact products.
extended power_checked(extended base, extended exponent, int& status);

// Where a value sits on an axis: ln x (0 for x <= 0) on a logarithmic axis, x otherwise.
extended scale_value(bool logarithmic, extended x);
