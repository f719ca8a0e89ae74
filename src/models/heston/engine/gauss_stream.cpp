#include "models/heston/engine/gauss_stream.h"

#include "models/heston/engine/gauss_batch.h"

#include "numeric/extended.h"
#include "numeric/random.h"

#include <array>
#include <bit>
#include <cmath>

namespace {
// The generator's affine step s -> a s + c, read off the program's source so that it is
// defined in one place only.
struct Step {
    std::uint32_t a;
    std::uint32_t c;
};
const Step step = [] {
    const std::uint32_t c = lcg_advance(0, 1);
    return Step{lcg_advance(1, 1) - c, c};
}();

constexpr extended two_to_32 = 4294967296.0L;
// The same constant, written the same way, as the program's source uses.
constexpr extended pi_ten_digits = 3.141592654L;
constexpr extended ln2 = 0.693147180559945309417232121458176568L;

// ln c and 1 / c at the points c = j / 128 for j = 96..192 (c in [0.75, 1.5]).
constexpr int log_first = 96;
constexpr int log_last = 192;
struct LogTable {
    std::array<extended, log_last - log_first + 1> ln;
    std::array<extended, log_last - log_first + 1> inverse;
};
const LogTable log_table = [] {
    LogTable t{};
    for (int j = log_first; j <= log_last; ++j) {
        const extended c = j / 128.0L;
        t.ln[j - log_first] = std::log(c);
        t.inverse[j - log_first] = 1 / c;
    }
    return t;
}();

// cos and sin at the points k / 64, k = 0..403, covering [0, 2 pi].
constexpr int trig_points = 404;
struct TrigTable {
    std::array<extended, trig_points> cos;
    std::array<extended, trig_points> sin;
};
const TrigTable trig_table = [] {
    TrigTable t{};
    for (int k = 0; k < trig_points; ++k) {
        t.cos[k] = std::cos(k / 64.0L);
        t.sin[k] = std::sin(k / 64.0L);
    }
    return t;
}();

// 2^-n for n = 0..32, exact.
struct PowerTable {
    std::array<extended, 33> negative;
};
const PowerTable power_table = [] {
    PowerTable t{};
    extended p = 1;
    for (int n = 0; n < 33; ++n, p /= 2)
        t.negative[n] = p;
    return t;
}();

// ln u for u = s / 2^32, s > 0. Write u = 2^e m with m in [0.75, 1.5), m = c (1 + t) with
// c = j / 128 the nearest table point, so ln u = e ln 2 + ln c + ln(1 + t) with |t| < 2^-7;
// ln(1 + t) by its series to t^8 (the rest is below 2^-64 t). The point c = 1 carries ln c = 0,
// so ln u keeps its relative accuracy as u approaches 1.
extended fast_log(std::uint32_t s) {
    // Integer arithmetic finds m and c: s' = s 2^(31 - top) lies in [2^31, 2^32), m = s' / 2^31.
    const int top = 31 - std::countl_zero(s);
    const std::uint64_t normal = static_cast<std::uint64_t>(s) << (31 - top);
    int e = top - 32;
    int shift = top; // m = s / 2^shift
    int j = 0;       // round(m * 128)
    if (normal >= (std::uint64_t{3} << 30)) {
        ++e;
        ++shift;
        j = static_cast<int>((normal + (1U << 24)) >> 25);
    } else {
        j = static_cast<int>((normal + (1U << 23)) >> 24);
    }
    const extended m = static_cast<extended>(s) * power_table.negative[shift];
    const extended c = j / 128.0L;
    const extended t = (m - c) * log_table.inverse[j - log_first];
    // ln(1 + t) = t - t^2/2 + t^3/3 - ... + (-1)^7 t^8/8
    const extended series =
        t *
        (1 + t * (-0.5L +
                  t * (1 / 3.0L +
                       t * (-0.25L + t * (0.2L + t * (-1 / 6.0L + t * (1 / 7.0L - t * 0.125L)))))));
    return e * ln2 + log_table.ln[j - log_first] + series;
}

// cos x for x = 2 pi u, u = s / 2^32: x = k / 64 + d exactly with |d| at most about 1/128, and
// cos x = cos(k/64) - (cos(k/64) (1 - cos d) + sin(k/64) sin d), both series short at this d.
// k is found in double precision from s (any nearby point serves: d is taken exactly).
extended fast_cos(extended x, std::uint32_t s) {
    constexpr double points_per_unit = static_cast<double>(2 * pi_ten_digits * 64 / two_to_32);
    const int k = static_cast<int>(s * points_per_unit + 0.5);
    const extended d = x - k / 64.0L;
    const extended d2 = d * d;
    const extended one_minus_cos = d2 * (0.5L - d2 * (1 / 24.0L - d2 * (1 / 720.0L)));
    const extended sin_d = d * (1 - d2 * (1 / 6.0L - d2 * (1 / 120.0L - d2 * (1 / 5040.0L))));
    return trig_table.cos[k] - (trig_table.cos[k] * one_minus_cos + trig_table.sin[k] * sin_d);
}
} // namespace

double gauss_from_seeds(std::uint32_t s1, std::uint32_t s2) {
    const extended u1 = static_cast<extended>(s1) / two_to_32;
    const extended u2 = static_cast<extended>(s2) / two_to_32;
    const extended z = std::sqrt(-2 * std::log(u1)) * std::cos(2 * pi_ten_digits * u2);
    return static_cast<double>(z);
}

std::uint32_t GaussStream::next_seed() {
    seed_ = seed_ * step.a + step.c;
    return seed_;
}

double GaussStream::next() {
    const std::uint32_t s1 = next_seed();
    const std::uint32_t s2 = next_seed();
    if (s1 == 0)
        return gauss_from_seeds(s1, s2);
    const extended radius = std::sqrt(-2 * fast_log(s1));
    const extended angle = 2 * pi_ten_digits * (static_cast<extended>(s2) / two_to_32);
    const extended z = radius * fast_cos(angle, s2);
    // Error bound on |z - z_exact|, both the library's and this evaluation counted: under
    // 2 eps of the radius from the cosines (absolute), under 2 eps of z from the logarithms,
    // square roots and products (relative), eps = 2^-64 in the x87 format; doubled for margin.
    const extended bound = (radius + std::fabs(z)) * (4 * extended_limits::epsilon());
    const double low = static_cast<double>(z - bound);
    const double high = static_cast<double>(z + bound);
    if (low == high)
        return low;
    return gauss_from_seeds(s1, s2);
}

namespace {
// The maps s -> a_k s + c_k that move the generator k = 1..2 gauss_batch_size steps on, so that
// the seeds of a batch come from its first seed independently of one another.
struct Jumps {
    std::array<std::uint32_t, 2 * gauss_batch_size> a, c;
};
const Jumps jumps = [] {
    Jumps j{};
    for (int k = 1; k <= 2 * gauss_batch_size; ++k) {
        j.c[k - 1] = lcg_advance(0, k);
        j.a[k - 1] = lcg_advance(1, k) - j.c[k - 1];
    }
    return j;
}();
} // namespace

void GaussStream::fill(double* out, int n) {
    std::uint32_t s1[gauss_batch_size], s2[gauss_batch_size];
    for (int done = 0; done < n; done += gauss_batch_size) {
        const int count = n - done < gauss_batch_size ? n - done : gauss_batch_size;
        for (int i = 0; i < count; ++i) {
            s1[i] = jumps.a[2 * i] * seed_ + jumps.c[2 * i];
            s2[i] = jumps.a[2 * i + 1] * seed_ + jumps.c[2 * i + 1];
        }
        seed_ = s2[count - 1];
        gauss_batch(s1, s2, count, out + done);
    }
}
