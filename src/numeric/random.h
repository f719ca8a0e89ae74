#pragma once

#include "numeric/extended.h"

#include <cstdint>

// The program's one random source: a 32-bit linear congruential generator
//   s := (s * 134775813 + 1) mod 2^32,
// seeded with 0 at start, so every run repeats the same sequence; only opening a lesson sets it
// (to where the lesson was saved).
// Every random number in the program is drawn from it, in the order the handlers ask.

// The next uniform u with 0 <= u < 1 (s / 2^32).
extended uniform_real();

// The next uniform integer 0 <= k < n (the high 32 bits of n * s), for n > 0.
int uniform_int(int n);

// A standard normal deviate by Box-Muller from two uniforms, cosine branch only.
double gauss_random();

// A standard normal deviate by Marsaglia's polar method: u, v uniform on (-1, 1), redrawn until
// 0 < s = u^2 + v^2 < 1, then u sqrt(-2 ln s / s).
double polar_gauss_random();

// The same deviate from a generator state of the caller's own, which it moves on past the draws
// used: polar_gauss_random is polar_gauss_from(the program's seed).
double polar_gauss_from(std::uint32_t& seed);

// The polar deviate of an accepted pair, u sqrt(-2 ln s / s) in extended, rounded to double: what
// polar_gauss_from returns once u and s = u^2 + v^2 (0 < s < 1) are drawn.
double polar_deviate(extended u, extended s);

// One step of the generator from `seed`.
constexpr std::uint32_t lcg_next(std::uint32_t seed) {
    return seed * 134775813U + 1U;
}

// A uniform choice among the grid points low, low + spacing, ..., up to about high.
double lattice_random(double low, double high, double spacing);

// The seed as it stands, and the seed after n further steps of the generator from seed.
// The n-step map is again affine, so it is computed by squaring in O(log n).
std::uint32_t random_seed();
std::uint32_t lcg_advance(std::uint32_t seed, std::uint64_t steps);
// Moves the program's seed on by n steps, as n draws would.
void skip_random(std::uint64_t steps);

// Puts the seed where a saved lesson had it, so that what it draws next is what it drew then.
void set_random_seed(std::uint32_t seed);

// For tests only: put the seed back where the program starts (or anywhere else).
void reset_random_seed_for_tests(std::uint32_t seed = 0);
