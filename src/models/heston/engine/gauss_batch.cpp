#include "models/heston/engine/gauss_batch.h"

#include "models/heston/engine/euler_kernel_paths.h"
#include "models/heston/engine/euler_lanes.h"
#include "models/heston/engine/gauss_batch_lanes.h"
#include "models/heston/engine/gauss_stream.h"
#include "numeric/double_double.h"
#include "numeric/extended.h"

#include <array>
#include <bit>
#include <cmath>

// The deviate z = sqrt(-2 ln u1) cos(theta), u = s / 2^32, theta = RN64(2 pi u2) (the product
// as the extended format rounds it, pi to ten digits), which the program evaluates in extended
// precision and rounds to double. Here z is evaluated in double-double arithmetic (a value
// held as an unevaluated sum hi + lo of two doubles, about 106 bits), to within 2^-72 R
// (R = sqrt(-2 ln u1); the cosine's error is absolute) and 2^-70 |z| elsewhere.
//
// The extended evaluation lies within about 4 units of the 64th bit of z (relative,
// eps = 2^-64): the library's logarithm is within one unit in its last place (at most 2 eps,
// 1 eps on the radius after the square root halves it), the square root and the product round
// once each (0.5 eps each), and its cosine was measured within 1.91 eps of its result (against
// 113-bit values over 3.2 million arguments, densest near the zeros pi/2, pi and 3 pi/2);
// theta is formed exactly as the library's argument. The bound is 6 eps |z| + 2^-68 R,
// R = sqrt(-2 ln u1), which leaves room for our own error and the rounding of the interval's
// ends. When every value within the bound rounds to one double, that double is the deviate;
// else (about one in two hundred) it is evaluated exactly as the program does. The exact sums
// and products (two_sum, two_prod) are those of numeric/double_double.h.
//
// Logarithm: u1 = 2^e m, m in [0.75, 1.5), c = j / 128 the nearest table point and g the
// reciprocal of c rounded to 20 bits, so m g is exact and r = m g - 1 too, |r| < 0.0053:
//   ln u1 = (e ln 2 - ln g) + r - r^2/2 + r^3 (1/3 - r/4 + ... + r^8/11)
// the first bracket from a double-double table; g = 1 at c = 1 keeps u1 -> 1 accurate.
// Radius: R = sqrt(X), X = -2 ln u1: R_hi = sqrt(X_hi), R_lo = (X - R_hi^2) / (2 R_hi).
// Cosine: theta = k/64 + d, |d| <= 1/128, with cos and sin of k/64 from double-double tables:
//   cos theta = cos(k/64) - (cos(k/64) (1 - cos d) + sin(k/64) sin d)
//   1 - cos d = d^2/2 - d^4 (1/24 - d^2/720 + d^4/40320 - d^6/3628800)
//   sin d = d - d^3 (1/6 - d^2/120 + d^4/5040 - d^6/362880)
namespace {
using DD = DoubleDouble;

// cos and sin of x = k / 64 by their series in double-double
void dd_cos_sin(double x, DD& c, DD& s) {
    c = {1, 0};
    s = {x, 0};
    DD term = {1, 0};
    for (int n = 1; n < 80; ++n) {
        term = dd_div(dd_mul(term, {x, 0}), n); // x^n / n!
        const DD signed_term = (n / 2) % 2 ? DD{-term.hi, -term.lo} : term;
        if (n % 2 == 0)
            c = dd_add(c, signed_term);
        else if (n > 1)
            s = dd_add(s, signed_term);
    }
}

constexpr int log_first = GaussTables::log_first;
constexpr int log_last = GaussTables::log_last;
constexpr int exponents = GaussTables::exponents;
constexpr int trig_points = GaussTables::trig_points;
} // namespace

const GaussTables& gauss_tables() {
    static const GaussTables t = [] {
        GaussTables t{};
        const DD ln2 = dd_log(2);
        for (int j = log_first; j <= log_last; ++j) {
            const double g = std::ldexp(std::nearbyint(std::ldexp(128.0 / j, 19)), -19);
            t.g[j - log_first] = g;
            const DD ln_g = dd_log(g);
            for (int e = 0; e < exponents; ++e)
                t.log_base[e][j - log_first] =
                    dd_add(dd_mul({-static_cast<double>(e), 0}, ln2), {-ln_g.hi, -ln_g.lo});
        }
        for (int k = 0; k < trig_points; ++k)
            dd_cos_sin(k / 64.0, t.cos[k], t.sin[k]);
        return t;
    }();
    return t;
}

namespace {
void prepare(std::uint32_t s1, std::uint32_t s2, const GaussTables& t, GaussLanes& l, int i) {
    const int top = 31 - std::countl_zero(s1);
    const std::uint64_t normal = static_cast<std::uint64_t>(s1) << (31 - top);
    int e = top - 32;
    int shift = top;
    int j = 0;
    if (normal >= (std::uint64_t{3} << 30)) {
        ++e;
        ++shift;
        j = static_cast<int>((normal + (1U << 24)) >> 25);
    } else {
        j = static_cast<int>((normal + (1U << 23)) >> 24);
    }
    // m = s1 / 2^shift, the power of two built from its exponent bits
    l.m[i] = static_cast<double>(s1) *
             std::bit_cast<double>(static_cast<std::uint64_t>(1023 - shift) << 52);
    l.g[i] = t.g[j - log_first];
    const DD base = t.log_base[-e][j - log_first];
    l.base_hi[i] = base.hi;
    l.base_lo[i] = base.lo;
    constexpr extended two_to_32 = 4294967296.0L;
    constexpr extended pi_ten_digits = 3.141592654L;
    // s2 / 2^32 is exact either way; a multiplication spares the x87 division.
    const extended theta = 2 * pi_ten_digits * (static_cast<extended>(s2) * (1 / two_to_32));
    const double hi = static_cast<double>(theta);
    l.th_hi[i] = hi;
    l.th_lo[i] = static_cast<double>(theta - hi);
    const int k = static_cast<int>(hi * 64 + 0.5);
    l.a[i] = k / 64.0;
    l.ca_hi[i] = t.cos[k].hi;
    l.ca_lo[i] = t.cos[k].lo;
    l.sa_hi[i] = t.sin[k].hi;
    l.sa_lo[i] = t.sin[k].lo;
    l.exact[i] = false;
}

} // namespace

void prepare_gauss_lanes(const std::uint32_t* s1, const std::uint32_t* s2, const GaussTables& t,
                         GaussLanes& l) {
    for (int i = 0; i < gauss_batch_size; ++i)
        prepare(s1[i], s2[i], t, l, i);
}

namespace {
// The deviates rounded to double, or NaN where the bound does not settle one.
template <bool Fused> QUILLON_ALWAYS_INLINE void settle_lanes(GaussLanes& l) {
    for (int i = 0; i < gauss_batch_size; ++i) {
        // ln u1
        const double r = l.m[i] * l.g[i] - 1;
        const DD r2 = two_prod<Fused>(r, r);
        const double p =
            1 / 3.0 +
            r * (-0.25 + r * (0.2 + r * (-1 / 6.0 +
                                         r * (1 / 7.0 +
                                              r * (-0.125 +
                                                   r * (1 / 9.0 + r * (-0.1 + r * (1 / 11.0))))))));
        const DD s = two_sum(l.base_hi[i], r);
        const DD s2 = two_sum(s.hi, -0.5 * r2.hi);
        const double lo = s.lo + s2.lo + l.base_lo[i] - 0.5 * r2.lo + r2.hi * r * p;
        // X = -2 ln u1, R = sqrt(X)
        const DD X = two_sum(-2 * s2.hi, -2 * lo);
        const double R_hi = std::sqrt(X.hi);
        const DD R2 = two_prod<Fused>(R_hi, R_hi);
        const double R_lo = ((X.hi - R2.hi) - R2.lo + X.lo) / (2 * R_hi);
        // cos theta
        const double d = l.th_hi[i] - l.a[i];
        const DD d2 = two_prod<Fused>(d, d);
        const double q = d2.hi;
        const double d2_lo = d2.lo + 2 * d * l.th_lo[i];
        const double c1_lo =
            0.5 * d2_lo -
            q * q * (1 / 24.0 - q * (1 / 720.0 - q * (1 / 40320.0 - q * (1 / 3628800.0))));
        // sin(d + d_lo) = sin d + d_lo (1 - d^2/2), the rest below 2^-72
        const double sd_lo =
            l.th_lo[i] * (1 - 0.5 * q) -
            d * q * (1 / 6.0 - q * (1 / 120.0 - q * (1 / 5040.0 - q * (1 / 362880.0))));
        const double ca = l.ca_hi[i], sa = l.sa_hi[i];
        const DD P1 = two_prod<Fused>(ca, 0.5 * q);
        const DD P2 = two_prod<Fused>(sa, d);
        const DD w = two_sum(P1.hi, P2.hi);
        const double w_lo = w.lo + P1.lo + ca * c1_lo + l.ca_lo[i] * (0.5 * q) + P2.lo +
                            sa * sd_lo + l.sa_lo[i] * d;
        const DD c = two_sum(ca, -w.hi);
        const double c_lo = c.lo + (l.ca_lo[i] - w_lo);
        // z = R cos theta, and the interval that holds the extended evaluation
        const DD z = two_prod<Fused>(R_hi, c.hi);
        const double z_lo = z.lo + R_hi * c_lo + R_lo * c.hi;
        const double bound = std::fabs(z.hi) * 0x1.8p-62 + R_hi * 0x1p-68;
        const double low = z.hi + (z_lo - bound);
        const double high = z.hi + (z_lo + bound);
        l.out[i] = low == high ? low : NAN;
    }
}

// The same operations compiled for each instruction set that the Euler blocks use (wider
// vectors, the same IEEE results), chosen with them.
void settle_portable(GaussLanes& l) {
    settle_lanes<false>(l);
}
#if QUILLON_X86_KERNELS
QUILLON_TARGET("avx2,fma") void settle_avx2(GaussLanes& l) {
    settle_lanes<true>(l);
}
QUILLON_TARGET("avx512f,fma") void settle_avx512(GaussLanes& l) {
    settle_lanes<true>(l);
}
#endif

void settle(GaussLanes& l) {
#if QUILLON_X86_KERNELS
    switch (kernel_path()) {
    case KernelPath::avx512:
        return settle_avx512(l);
    case KernelPath::avx2:
        return settle_avx2(l);
    case KernelPath::portable:
        break;
    }
#endif
    settle_portable(l);
}
} // namespace

void gauss_batch(const std::uint32_t* s1, const std::uint32_t* s2, int n, double* out) {
    if constexpr (!extended_is_wider) {
        // Extended is double: there is nothing to round twice, so no shortcut either.
        for (int i = 0; i < n; ++i)
            out[i] = gauss_from_seeds(s1[i], s2[i]);
        return;
    }
    const GaussTables& t = gauss_tables();
    GaussLanes lanes;
    // A zero s1 (u1 = 0) always takes the exact evaluation; missing lanes are filled with
    // harmless seeds.
    std::uint32_t seeds1[gauss_batch_size], seeds2[gauss_batch_size];
    for (int i = 0; i < gauss_batch_size; ++i) {
        seeds1[i] = i < n && s1[i] != 0 ? s1[i] : 1;
        seeds2[i] = i < n ? s2[i] : 0;
    }
#if QUILLON_X86_KERNELS
    if (kernel_path() == KernelPath::avx512)
        prepare_gauss_lanes_avx512(seeds1, seeds2, t, lanes);
    else
#endif
        prepare_gauss_lanes(seeds1, seeds2, t, lanes);
    settle(lanes);
    for (int i = 0; i < n; ++i)
        out[i] = s1[i] != 0 && !lanes.exact[i] && !std::isnan(lanes.out[i])
                     ? lanes.out[i]
                     : gauss_from_seeds(s1[i], s2[i]);
}
