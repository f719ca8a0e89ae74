#include "models/heston/engine/gauss_batch_lanes.h"

#if QUILLON_X86_KERNELS
#include "models/heston/engine/avx512.h"
#include "numeric/extended.h"

// The preparation of gauss_batch.cpp, eight lanes per register, with no extended arithmetic.
//
// Logarithm: u1 = s1 / 2^32. s1 converts to the double 2^E f exactly, f in [1, 2); with f
// below 1.5, m = f and e = E - 32, else m = f / 2 and e = E - 31. The table point is
// j = floor(128 m + 1/2).
//
// Angle: theta = RN64(P u2), P = 2 pi to ten digits in the extended format, u2 = s2 / 2^32.
// P = Ph + Pl with Ph = RN53(P) and Pl the remaining (at most 11) bits, so that
//   P u2 = hi + lo + B,  hi = RN(Ph u2),  lo = Ph u2 - hi (one fused operation, exact),
//   B = Pl u2 (exact: 43 bits at most)
// and r = lo + B is exact too (every term is a multiple of the last bit of the 96-bit integer
// product, and r spans 44 bits). With 2^E the binade of P u2, hi is a multiple of 2^(E-52), so
// rounding P u2 to 64 bits rounds r to a multiple of 2^(E-63) with ties to even, which adding
// and subtracting C = 1.5 2^(E-11) does: r64 = (r + C) - C. theta = hi + r64 exactly, split as
// th_hi = RN(hi + r64), th_lo = r64 - (th_hi - hi). As |P u2 - hi| is at most 1.5 units in the
// last place of hi, hi gives E unless it lies within 1.5 units of a power of two (P u2 may then lie
// in a neighbouring binade) or is zero (s2 = 0): those lanes take the exact evaluation.
namespace {
struct AngleFactor {
    double hi, lo;
};
const AngleFactor angle_factor = [] {
    constexpr extended two_pi = 2 * 3.141592654L; // as the program writes pi
    const double hi = static_cast<double>(two_pi);
    return AngleFactor{hi, static_cast<double>(two_pi - hi)};
}();

// The table entries at indices idx (in DoubleDouble units), both halves.
QUILLON_AVX512_FMA inline void gather_dd(const DoubleDouble* table, __m256i idx, __m512d& hi,
                                         __m512d& lo) {
    const __m256i twice = _mm256_add_epi32(idx, idx);
    hi = _mm512_i32gather_pd(twice, &table[0].hi, 8);
    lo = _mm512_i32gather_pd(twice, &table[0].lo, 8);
}

QUILLON_AVX512_FMA void prepare8(const std::uint32_t* s1, const std::uint32_t* s2,
                                 const GaussTables& t, GaussLanes& l, int i) {
    const __m512i mantissa = _mm512_set1_epi64(0x000fffffffffffffLL);
    const __m512i one_bits = _mm512_set1_epi64(0x3ff0000000000000LL);

    // ln u1: m, e and the table point j
    const __m512d x = _mm512_cvtepu32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s1)));
    const __m512i xb = _mm512_castpd_si512(x);
    const __m512d f =
        _mm512_castsi512_pd(_mm512_or_si512(_mm512_and_si512(xb, mantissa), one_bits));
    const __mmask8 upper = _mm512_cmp_pd_mask(f, _mm512_set1_pd(1.5), _CMP_GE_OQ);
    const __m512d m = _mm512_mask_mul_pd(f, upper, f, _mm512_set1_pd(0.5));
    // -e = 32 - E, one less in the upper half (E = biased exponent - 1023)
    const __m512i lower_minus_e =
        _mm512_sub_epi64(_mm512_set1_epi64(32 + 1023), _mm512_srli_epi64(xb, 52));
    const __m512i minus_e =
        _mm512_mask_sub_epi64(lower_minus_e, upper, lower_minus_e, _mm512_set1_epi64(1));
    const __m256i j =
        _mm256_sub_epi32(_mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(m, _mm512_set1_pd(128)),
                                                           _mm512_set1_pd(0.5))),
                         _mm256_set1_epi32(GaussTables::log_first));
    const __m256i log_index =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm512_cvtepi64_epi32(minus_e),
                                            _mm256_set1_epi32(GaussTables::log_points)),
                         j);
    __m512d base_hi, base_lo;
    gather_dd(&t.log_base[0][0], log_index, base_hi, base_lo);
    _mm512_storeu_pd(l.m + i, m);
    _mm512_storeu_pd(l.g + i, _mm512_i32gather_pd(j, t.g.data(), 8));
    _mm512_storeu_pd(l.base_hi + i, base_hi);
    _mm512_storeu_pd(l.base_lo + i, base_lo);

    // theta = RN64(P u2), split into th_hi + th_lo
    const __m512d u2 =
        _mm512_mul_pd(_mm512_cvtepu32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s2))),
                      _mm512_set1_pd(0x1p-32));
    const __m512d Ph = _mm512_set1_pd(angle_factor.hi);
    const __m512d hi = _mm512_mul_pd(Ph, u2);
    const __m512d lo = _mm512_fmsub_pd(Ph, u2, hi);
    const __m512d r = _mm512_add_pd(lo, _mm512_mul_pd(_mm512_set1_pd(angle_factor.lo), u2));
    const __m512i hb = _mm512_castpd_si512(hi);
    const __m512d C = _mm512_castsi512_pd(_mm512_or_si512(
        _mm512_sub_epi64(_mm512_andnot_si512(mantissa, hb), _mm512_set1_epi64(11LL << 52)),
        _mm512_set1_epi64(1LL << 51)));
    const __m512d r64 = _mm512_sub_pd(_mm512_add_pd(r, C), C);
    const __m512d th_hi = _mm512_add_pd(hi, r64);
    const __m512d th_lo = _mm512_sub_pd(r64, _mm512_sub_pd(th_hi, hi));
    // mantissa bits all ones, 0 or 1: after adding 1 (within the mantissa), at most 2
    const __mmask8 near_power_of_two = _mm512_cmple_epu64_mask(
        _mm512_and_si512(_mm512_add_epi64(hb, _mm512_set1_epi64(1)), mantissa),
        _mm512_set1_epi64(2));
    _mm512_storeu_pd(l.th_hi + i, th_hi);
    _mm512_storeu_pd(l.th_lo + i, th_lo);
    for (int lane = 0; lane < 8; ++lane)
        l.exact[i + lane] = (near_power_of_two >> lane) & 1;

    // cos and sin of the nearest point k / 64
    const __m256i k = _mm512_cvttpd_epi32(
        _mm512_add_pd(_mm512_mul_pd(th_hi, _mm512_set1_pd(64)), _mm512_set1_pd(0.5)));
    _mm512_storeu_pd(l.a + i, _mm512_mul_pd(_mm512_cvtepi32_pd(k), _mm512_set1_pd(1 / 64.0)));

    __m512d c_hi, c_lo, s_hi, s_lo;
    gather_dd(t.cos.data(), k, c_hi, c_lo);
    gather_dd(t.sin.data(), k, s_hi, s_lo);
    _mm512_storeu_pd(l.ca_hi + i, c_hi);
    _mm512_storeu_pd(l.ca_lo + i, c_lo);
    _mm512_storeu_pd(l.sa_hi + i, s_hi);
    _mm512_storeu_pd(l.sa_lo + i, s_lo);
}
} // namespace

void prepare_gauss_lanes_avx512(const std::uint32_t* s1, const std::uint32_t* s2,
                                const GaussTables& t, GaussLanes& l) {
    for (int i = 0; i < gauss_batch_size; i += 8)
        prepare8(s1 + i, s2 + i, t, l, i);
}
#endif
