/*
 * Draws random numbers from a single 32-bit state, `seed`, held here for the whole program. Each
 * uniform draw moves it one step, and the normal and lattice draws are built from such steps, so
 * the order of calls decides what each caller gets. The state can also be read, set or jumped
 * ahead without drawing.
 */
#include "numeric/random.h"

#include "numeric/rounding.h"

#include <cmath>

namespace {
constexpr std::uint32_t multiplier = 134775813U;
// Stops the build if the multiplier here and the one in lcg_next drift apart.
static_assert(lcg_next(0) == 1 && lcg_next(1) == multiplier + 1);
constexpr std::uint32_t increment = 1U;
constexpr extended two_to_32 = 4294967296.0L;

std::uint32_t seed = 0;

std::uint32_t next_seed() {
    seed = seed * multiplier + increment;
    return seed;
}
} // namespace

extended uniform_real() {
    return static_cast<extended>(next_seed()) / two_to_32;
}

int uniform_int(int n) {
    // The product needs 64 bits: with n = 6 and a state of 2^31 it is 3 x 2^32, giving 3.
    const std::uint64_t product =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * next_seed();
    return static_cast<int>(product >> 32);
}

double gauss_random() {
    // Separate statements fix which draw is u1; inside one expression the order of the two calls
    // would be unspecified.
    const extended u1 = uniform_real();
    const extended u2 = uniform_real();
    constexpr extended pi_ten_digits = 3.141592654L;
    const extended z = std::sqrt(-2 * std::log(u1)) * std::cos(2 * pi_ten_digits * u2);
    return static_cast<double>(z);
}

double polar_gauss_from(std::uint32_t& state) {
    extended u = 0;
    extended s = 0;
    do {
        state = state * multiplier + increment;
        u = 2 * (static_cast<extended>(state) / two_to_32) - 1;
        state = state * multiplier + increment;
        const extended v = 2 * (static_cast<extended>(state) / two_to_32) - 1;
        // A rejected pair still uses up two steps, so the number of draws varies. s = 0 must be
        // redrawn because polar_deviate divides by it.
        s = u * u + v * v;
    } while (!(s > 0 && s < 1));
    return polar_deviate(u, s);
}

double polar_deviate(extended u, extended s) {
    return static_cast<double>(u * std::sqrt(-2 * std::log(s) / s));
}

double polar_gauss_random() {
    return polar_gauss_from(seed);
}

double lattice_random(double low, double high, double spacing) {
    // From 0 to 1 by 0.25 there are 4 + 1 = 5 points, both ends included.
    const int points = round_half_up((static_cast<extended>(high) - low) / spacing) + 1;
    const int k = uniform_int(points);
    return static_cast<double>(low + static_cast<extended>(spacing) * k);
}

std::uint32_t random_seed() {
    return seed;
}

std::uint32_t lcg_advance(std::uint32_t start, std::uint64_t steps) {
    // Compose the affine map x -> a x + c with itself by squaring: (a, c) o (a, c) = (a^2, a c +
    // c).
    std::uint32_t a = multiplier;
    std::uint32_t c = increment;
    std::uint32_t total_a = 1;
    std::uint32_t total_c = 0;
    // (a, c) stands for 1, 2, 4, ... steps in turn and joins the total at each set bit: 5 steps
    // combine the maps for 1 and 4.
    for (; steps != 0; steps >>= 1) {
        if (steps & 1U) {
            total_a = total_a * a;
            total_c = total_c * a + c;
        }
        // c goes first because it needs a before squaring.
        c = c * a + c;
        a = a * a;
    }
    return total_a * start + total_c;
}

void skip_random(std::uint64_t steps) {
    seed = lcg_advance(seed, steps);
}

void set_random_seed(std::uint32_t value) {
    seed = value;
}

void reset_random_seed_for_tests(std::uint32_t value) {
    seed = value;
}
