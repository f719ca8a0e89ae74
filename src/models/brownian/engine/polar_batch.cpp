#include "models/brownian/engine/polar_batch.h"

#include "numeric/double_double.h"
#include "numeric/extended.h"
#include "numeric/random.h"
#include "numeric/simd.h"

#include <algorithm>
#include <bit>
#include <cmath>

// The polar deviate of an accepted pair of seeds (s1, s2) is
//   z = u sqrt(-2 ln s / s),  u = a / 2^31,  s = N / 2^62,
//   a = s1 - 2^31,  b = s2 - 2^31,  N = a^2 + b^2,
// accepted when 0 < N < 2^62 (an integer test: u, v and s are exact in extended). The program
// evaluates it in extended precision: the library's logarithm, then the division, the square
// root and the product each rounded to the 64-bit significand, and the result rounded to double.
// Here z is evaluated in double-double arithmetic (numeric/double_double.h) to within 2^-66 |z|,
// with an interval around it that surely holds the extended result. Rounding is monotonic, so
// when both ends of the interval round to the same double, so does the extended result, and that
// double is the deviate; otherwise (about one deviate in a hundred) polar_deviate evaluates it
// exactly as the program does.
//
// The bound, in eps = 2^-64 (the unit roundoff of the 64-bit significand), relative to z: the
// library's logarithm (x87 fyl2x, or fyl2xp1 near 1) was measured within 1.43 eps (0.92 units in
// its last place) of 113-bit values over 100 million arguments N / 2^62, spread over every
// binade, densest close to 1 and around |s - 1| = 0.29 where the library switches instruction;
// it is taken as within 4 eps. The square root halves that and the division's 1 eps (2.5 eps),
// and adds its own 1 eps, the product 1 eps more: the extended result lies within 4.5 eps of z
// (second-order terms aside). The interval is z' (1 +- 16 eps) around our value z': over three
// times that, which also covers our own error and the rounding of the interval's ends. A wider
// extended format (quadruple precision) has errors far below these.
//
// Logarithm: N = 2^k m, m in [0.75, 1.5), so ln s = E ln 2 + ln m with E = k - 62 in [-62, 0].
// c = j / 128 is the table point nearest m and g the reciprocal of c rounded to 20 bits:
//   ln m = -ln g + ln(1 + r),  r = m g - 1,  |r| < 0.0053,
//   ln(1 + r) = r - r^2/2 + r^3 (1/3 - r/4 + ... - r^8/11)   (the rest below 2^-86 |r|)
// with -ln g from a double-double table. k and j come from N rounded to double (the rounding
// moves m by 2^-53 at most, which the bound on r absorbs). m has up to 62 significant bits:
// m = m1 + m2, m1 the top 33 bits of N and m2 the rest (at most 30 bits), so that m1 g (53 bits)
// and m1 g - 1 are exact, m2 g (50 bits) too, and r = (m1 g - 1) + m2 g is exact as a
// double-double. At
// c = 1, g = 1 and -ln g = 0, so s close to 1 keeps its full relative accuracy. E ln 2 is
// E L1 + E L2 with L1 the top 46 bits of ln 2 (E L1 exact). The double-precision series term
// r^3 p(r) carries the largest error, below 2^-52 r^2 |r| / 3 < 2^-68 |r|, and |ln s| > |r| / 2
// (the table point next to c = 1 partly cancels r): within 2^-66 relative.
// Radius: Q = -2 ln s / s = X / m, X = -2^(1 - E) ln s, divided in double-double: q1 = X_hi / m1
// to two units, the remainder X - q1 m exact up to 2^-85 X, q2 = remainder / m1; R = sqrt(Q)
// with R_hi = sqrt(Q_hi), R_lo = (Q - R_hi^2) / (2 R_hi); z = u R, u exact in double.
//
// The generator's draws are computed side by side from jumps of 1..64 steps, and the accepted
// pairs are packed into lanes without branches; about 1.1 % of the deviates take the extended
// evaluation.
namespace {
using DD = DoubleDouble;

#if defined(__GNUC__) || defined(__clang__)
#define POLAR_INLINE __attribute__((always_inline)) inline
#else
#define POLAR_INLINE inline
#endif

constexpr int table_first = 96; // table points c = j / 128, j = 96..192
constexpr int table_points = 192 - table_first + 1;

struct PolarTables {
    double g[table_points];                                      // 128 / j rounded to 20 bits
    double neg_ln_g_hi[table_points], neg_ln_g_lo[table_points]; // -ln g
    double ln2_hi, ln2_lo;                                       // ln 2, the head of 46 bits
};

const PolarTables& polar_tables() {
    static const PolarTables t = [] {
        PolarTables t{};
        for (int j = table_first; j < table_first + table_points; ++j) {
            const double g = std::ldexp(std::nearbyint(std::ldexp(128.0 / j, 19)), -19);
            const DD ln_g = dd_log(g);
            t.g[j - table_first] = g;
            t.neg_ln_g_hi[j - table_first] = -ln_g.hi;
            t.neg_ln_g_lo[j - table_first] = -ln_g.lo;
        }
        const DD ln2 = dd_log(2);
        t.ln2_hi = std::ldexp(std::nearbyint(std::ldexp(ln2.hi, 46)), -46);
        t.ln2_lo = (ln2.hi - t.ln2_hi) + ln2.lo;
        return t;
    }();
    return t;
}

// The interval's half-width relative to z: 16 units of the 64-bit significand's roundoff. A
// wider extended format (quadruple precision, where long double has it) only brings the extended
// result closer to z.
constexpr double relative_bound = 0x1p-60;
static_assert(!extended_is_wider || extended_limits::digits >= 64,
              "the bound holds for an extended significand of 64 bits or more");

// Deviates settled together: whole vectors of every width.
constexpr int lane_count = 64;

// The accepted pairs of a batch and, lane by lane, their deviates.
struct PolarLanes {
    std::int32_t a[lane_count];  // s1 - 2^31
    std::uint64_t n[lane_count]; // a^2 + b^2, 0 < N < 2^62
    double out[lane_count];      // the deviate, or NaN where the bound does not settle it
};

constexpr std::uint64_t s_one = std::uint64_t{1} << 62; // N at s = 1
constexpr extended two_to_31 = 2147483648.0L;

// 2^p for a whole p of the double's normal range, from its exponent bits.
POLAR_INLINE double power_of_two(std::int64_t p) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + p) << 52);
}

// x < 2^52 as a double, exactly: x placed in the significand of 2^52, less 2^52 (no 64-bit
// integer conversion, which most vector instruction sets lack).
POLAR_INLINE double small_to_double(std::uint64_t x) {
    return std::bit_cast<double>(0x4330000000000000U | x) - 0x1p52;
}

// Written with integer and floating operations that vector units have, without branches, in
// three loops: the integer part, the table look-ups (which need gathers) and the floating part,
// so that each vectorises where the instruction set allows.
template <bool Fused> POLAR_INLINE void settle_lanes(PolarLanes& l, const PolarTables& t) {
    std::int64_t point[lane_count];
    double m1_of[lane_count], m2_of[lane_count], e_of[lane_count], scale_of[lane_count];
    for (int i = 0; i < lane_count; ++i) {
        // N = 2^k m, m in [0.75, 1.5), and the table point j, from RN(N) (the series absorbs
        // the rounding: |r| grows by 2^-53 at most)
        const std::uint64_t n = l.n[i];
        const double rounded = small_to_double(n >> 32) * 0x1p32 + small_to_double(n & 0xFFFFFFFFU);
        const std::uint64_t rounded_bits = std::bit_cast<std::uint64_t>(rounded);
        const std::int64_t top = static_cast<std::int64_t>(rounded_bits >> 52) - 1023;
        const std::uint64_t fraction = rounded_bits & 0xFFFFFFFFFFFFFU;
        const bool halve = fraction >= (std::uint64_t{1} << 51); // m = RN(N) / 2^(top + 1)
        const std::int64_t k = top + (halve ? 1 : 0);
        point[i] = (halve ? 64 + static_cast<std::int64_t>(((fraction >> 45) + 1) >> 1)
                          : 128 + static_cast<std::int64_t>(((fraction >> 44) + 1) >> 1)) -
                   table_first;
        // m = m1 + m2: the top 33 bits of N (N < 2^(top + 1)) and the rest, below 2^30
        const std::int64_t low_bits = top > 32 ? top - 32 : 0;
        const std::uint64_t head = n >> low_bits;
        m1_of[i] = small_to_double(head) * power_of_two(low_bits - k);
        m2_of[i] = small_to_double(n - (head << low_bits)) * power_of_two(-k);
        e_of[i] = small_to_double(static_cast<std::uint64_t>(k)) - 62; // E = k - 62
        scale_of[i] = -power_of_two(63 - k);                           // -2^(1 - E)
    }
    double g_of[lane_count], neg_ln_g_hi[lane_count], neg_ln_g_lo[lane_count];
    for (int i = 0; i < lane_count; ++i) {
        g_of[i] = t.g[point[i]];
        neg_ln_g_hi[i] = t.neg_ln_g_hi[point[i]];
        neg_ln_g_lo[i] = t.neg_ln_g_lo[point[i]];
    }
    const double ln2_hi = t.ln2_hi;
    const double ln2_lo = t.ln2_lo;
    for (int i = 0; i < lane_count; ++i) {
        const double m1 = m1_of[i];
        const double m2 = m2_of[i];
        const double g = g_of[i];
        const double e = e_of[i];
        // r = m g - 1, exactly
        const DD r = two_sum(m1 * g - 1, m2 * g);
        const DD r2 = two_prod<Fused>(r.hi, r.hi);
        const double rh = r.hi;
        const double p =
            1 / 3.0 +
            rh * (-0.25 +
                  rh * (0.2 + rh * (-1 / 6.0 +
                                    rh * (1 / 7.0 +
                                          rh * (-0.125 +
                                                rh * (1 / 9.0 + rh * (-0.1 + rh * (1 / 11.0))))))));
        // ln s = (E ln 2 - ln g) + r - r^2/2 + r^3 p
        const DD b = two_sum(e * ln2_hi, neg_ln_g_hi[i]);
        const DD s1 = two_sum(b.hi, rh);
        const DD s2 = two_sum(s1.hi, -0.5 * r2.hi);
        const double lo = s1.lo + s2.lo + b.lo + (e * ln2_lo + neg_ln_g_lo[i]) +
                          (r.lo - rh * r.lo) - 0.5 * r2.lo + r2.hi * rh * p;
        const DD ln_s = two_sum(s2.hi, lo);
        // Q = -2 ln s / s = X / m, X = -2^(1 - E) ln s (exact scaling)
        const double xh = scale_of[i] * ln_s.hi;
        const double xl = scale_of[i] * ln_s.lo;
        // q1 within two units of X_hi / m1, its remainder exact, the correction to 2^-52 of its
        // size
        const double inverse = 1 / m1;
        const double q1 = xh * inverse;
        const DD back = two_prod<Fused>(q1, m1);
        const double q2 = (((xh - back.hi) - back.lo) + (xl - q1 * m2)) * inverse;
        const DD q = two_sum(q1, q2);
        // R = sqrt(Q)
        const double root_hi = std::sqrt(q.hi);
        const DD square = two_prod<Fused>(root_hi, root_hi);
        const double root_lo = ((q.hi - square.hi) - square.lo + q.lo) / (2 * root_hi);
        // z = u R, and the interval that holds the extended evaluation
        const double u = static_cast<double>(l.a[i]) * 0x1p-31;
        const DD z = two_prod<Fused>(u, root_hi);
        const double z_lo = z.lo + u * root_lo;
        const double bound = std::fabs(z.hi) * relative_bound;
        const double low = z.hi + (z_lo - bound);
        const double high = z.hi + (z_lo + bound);
        l.out[i] = low == high ? low : NAN;
    }
}

// The generator's i-step maps s -> A_i s + C_i, for the first and the second draw of each pair
// of a block, so that the block's draws are computed side by side rather than one after another.
constexpr int pair_block = 32;
struct JumpTable {
    std::uint32_t a1[pair_block], c1[pair_block], a2[pair_block], c2[pair_block];
};
constexpr JumpTable jumps = [] {
    JumpTable j{};
    std::uint32_t a = 1, c = 0;
    for (int i = 0; i < 2 * pair_block; ++i) {
        c = lcg_next(c);
        a *= 134775813U;
        (i % 2 == 0 ? j.a1 : j.a2)[i / 2] = a;
        (i % 2 == 0 ? j.c1 : j.c2)[i / 2] = c;
    }
    return j;
}();
static_assert(jumps.a1[0] == 134775813U && jumps.c1[0] == 1U && jumps.c2[0] == lcg_next(1U));

// A block of pairs drawn from one state: the second seed of each, a = s1 - 2^31, N.
struct PairBlock {
    std::uint32_t s2[pair_block];
    std::int32_t a[pair_block];
    std::uint64_t n[pair_block];
};

POLAR_INLINE void draw_pairs(std::uint32_t state, PairBlock& p) {
    for (int i = 0; i < pair_block; ++i) {
        const std::uint32_t s1 = jumps.a1[i] * state + jumps.c1[i];
        const std::uint32_t s2 = jumps.a2[i] * state + jumps.c2[i];
        const auto a = static_cast<std::int32_t>(s1 ^ 0x80000000U); // s1 - 2^31
        const auto b = static_cast<std::int32_t>(s2 ^ 0x80000000U);
        p.s2[i] = s2;
        p.a[i] = a;
        p.n[i] = static_cast<std::uint64_t>(std::int64_t{a} * a) +
                 static_cast<std::uint64_t>(std::int64_t{b} * b);
    }
}

// The same operations compiled for each instruction set (wider vectors, the same IEEE results).
struct Kernel {
    void (*draw)(std::uint32_t, PairBlock&);
    void (*settle)(PolarLanes&, const PolarTables&);
};

void draw_portable(std::uint32_t state, PairBlock& p) {
    draw_pairs(state, p);
}
void settle_portable(PolarLanes& l, const PolarTables& t) {
    settle_lanes<false>(l, t);
}
#if QUILLON_X86_KERNELS
#define POLAR_AVX2 QUILLON_TARGET("avx2,fma")
#define POLAR_AVX512 QUILLON_TARGET("avx512f,avx512dq,avx512vl,fma")
POLAR_AVX2 void draw_avx2(std::uint32_t state, PairBlock& p) {
    draw_pairs(state, p);
}
POLAR_AVX2 void settle_avx2(PolarLanes& l, const PolarTables& t) {
    settle_lanes<true>(l, t);
}
POLAR_AVX512 void draw_avx512(std::uint32_t state, PairBlock& p) {
    draw_pairs(state, p);
}
POLAR_AVX512 void settle_avx512(PolarLanes& l, const PolarTables& t) {
    settle_lanes<true>(l, t);
}
#endif

Kernel kernel_functions(PolarKernel kernel) {
#if QUILLON_X86_KERNELS
    if (polar_kernel_available(kernel)) {
        switch (kernel) {
        case PolarKernel::avx512:
            return {draw_avx512, settle_avx512};
        case PolarKernel::avx2:
            return {draw_avx2, settle_avx2};
        case PolarKernel::portable:
            break;
        }
    }
#else
    (void)kernel;
#endif
    return {draw_portable, settle_portable};
}

PolarKernel widest_kernel() {
    static const PolarKernel widest = [] {
        for (PolarKernel k : {PolarKernel::avx512, PolarKernel::avx2})
            if (polar_kernel_available(k))
                return k;
        return PolarKernel::portable;
    }();
    return widest;
}

void batch(const Kernel& kernel, std::uint32_t& seed, std::size_t count, double* e,
           std::uint32_t* seeds_after, std::size_t* exact_count) {
    const PolarTables& t = polar_tables();
    PolarLanes lanes;
    PairBlock pairs;
    std::uint32_t after[lane_count];
    std::uint32_t state = seed;
    std::size_t exact = 0;
    for (std::size_t done = 0; done < count;) {
        const int wanted = static_cast<int>(std::min<std::size_t>(lane_count, count - done));
        int filled = 0;
        while (filled < wanted) {
            kernel.draw(state, pairs);
            // Every pair is written at the next free lane, which only an accepted one takes.
            int pair = 0;
            for (; pair < pair_block && filled < wanted; ++pair) {
                lanes.a[filled] = pairs.a[pair];
                lanes.n[filled] = pairs.n[pair];
                after[filled] = pairs.s2[pair];
                filled += pairs.n[pair] - 1 < s_one - 1 ? 1 : 0;
            }
            state = pairs.s2[pair - 1];
        }
        // Lanes past the last deviate repeat the first, so that all hold ordinary numbers.
        for (int i = wanted; i < lane_count; ++i) {
            lanes.a[i] = lanes.a[0];
            lanes.n[i] = lanes.n[0];
        }
        kernel.settle(lanes, t);
        for (int i = 0; i < wanted; ++i) {
            double z = lanes.out[i];
            if (std::isnan(z)) {
                ++exact;
                z = polar_deviate(static_cast<extended>(lanes.a[i]) / two_to_31,
                                  static_cast<extended>(lanes.n[i]) / static_cast<extended>(s_one));
            }
            e[done + static_cast<std::size_t>(i)] = z;
            seeds_after[done + static_cast<std::size_t>(i)] = after[i];
        }
        done += static_cast<std::size_t>(wanted);
    }
    seed = state;
    if (exact_count)
        *exact_count += exact;
}

} // namespace

bool polar_kernel_available(PolarKernel kernel) {
    switch (kernel) {
    case PolarKernel::portable:
        return true;
    case PolarKernel::avx2:
#if QUILLON_X86_KERNELS
        return cpu_supports(SimdLevel::avx2_fma);
#else
        return false;
#endif
    case PolarKernel::avx512:
#if QUILLON_X86_KERNELS
        return cpu_supports(SimdLevel::avx512dq_vl);
#else
        return false;
#endif
    }
    return false;
}

void polar_gauss_batch_on(PolarKernel kernel, std::uint32_t& seed, std::size_t count, double* e,
                          std::uint32_t* seeds_after, std::size_t* exact_count) {
    if constexpr (!extended_is_wider) {
        // Extended is double: there is nothing to round twice, so no shortcut either.
        for (std::size_t i = 0; i < count; ++i) {
            e[i] = polar_gauss_from(seed);
            seeds_after[i] = seed;
        }
        if (exact_count)
            *exact_count += count;
        return;
    }
    batch(kernel_functions(kernel), seed, count, e, seeds_after, exact_count);
}

void polar_gauss_batch(std::uint32_t& seed, std::size_t count, double* e,
                       std::uint32_t* seeds_after) {
    polar_gauss_batch_on(widest_kernel(), seed, count, e, seeds_after);
}
