#pragma once

#include "numeric/extended.h"

// Rounding of extended values to 32-bit integers. The saturating ones stop at +-2147000000.

#include <cmath>

// The platform's round: to the nearest integer, halves to the even neighbour (2.5 -> 2), as
// the default rounding mode does. Inline: every pixel mapping goes through it.
inline extended round_even(extended x) {
    return std::rintl(x);
}

// x truncated towards zero, saturated at +-2147000000; status is set to 0.
int safe_trunc(extended x, int& status);

// Halves away from zero (2.5 -> 3, -2.5 -> -3), saturating like safe_trunc.
int round_to_int(extended x);

// Halves upwards (2.5 -> 3, -2.5 -> -2).
int round_half_up(extended x);

// The largest integer not above x.
int floor_to_int(extended x);

// The smallest integer not below x.
int ceil_to_int(extended x);

// |x - round_to_int(x)| < 1e-6.
bool is_whole(extended x);

void swap_extended(extended& a, extended& b);
void swap_double(double& a, double& b);
