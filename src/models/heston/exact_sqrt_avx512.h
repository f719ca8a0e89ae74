#pragma once

// Correctly rounded square roots of eight doubles without the hardware square root unit, so
// that they can run on the multiply-add units while that unit serves other lanes. Included only
// by files compiled with the AVX-512 target attribute on x86-64.
//
// For finite x >= 2^-960:
//   y  = rsqrt14(x)                      |y sqrt(x) - 1| < 2^-14
//   s0 = x y,  h0 = y / 2,  e = 1/2 - s0 h0
//   s1 = s0 + s0 e,  h1 = h0 + h0 e      one Goldschmidt step: s1 ~ sqrt(x), h1 ~ 1 / (2 sqrt x),
//                                        both within 1.5 2^-28 and both from below
//   d  = x - s1^2                        (one rounding)
//   t  = RZ(s1 + d h1)                   one Newton step, rounded towards zero
// With s1 = sqrt(x)(1 + a), h1 = (1 + b) / (2 sqrt x), s1 + d h1 = sqrt(x)(1 - a^2/2 - ab - ...):
// it lies below sqrt(x) by at most 2^-54.2 sqrt(x) (less than half a unit in the last place of
// t) and above it by the rounding of d only (under 2^-79 sqrt x). So with u the spacing of the
// doubles just above t, sqrt(x) lies in (t - tiny, t + 1.5 u) and the correctly rounded root is
// t or t + u: t + u exactly when sqrt(x) > t + u/2, that is when x - t^2 > t u + u^2/4. Both
// x - t^2 (by one fused multiply-add, exact here: near the threshold it needs at most 53 bits)
// and t u are exact multiples of u^2, so the test is x - t^2 > t u. The bounds on x keep every
// quantity above the subnormal range (the fused operations form x - s^2 without overflow
// up to the largest double).
//
// x = 0 (a variance at its cut) enters the reciprocal estimate as 2^-960 and comes out as 0
// exactly; NaN stays NaN and +infinity becomes NaN (either is a fault to the caller). Values
// in (0, 2^-960) take the hardware square root; negative values must not be passed.

// GCC 12's AVX-512 headers fill the unused result of an unmasked operation from a variable
// initialised with itself, which -Wmaybe-uninitialized reports wherever the operation is inlined
// (GCC bug 105593, fixed in later releases); the including file turns that report off.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#define QUILLON_AVX512 __attribute__((target("avx512f")))

QUILLON_AVX512 inline __m512d exact_sqrt_fma(__m512d x) {
    const __m512d smallest = _mm512_set1_pd(0x1p-960);
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d y = _mm512_rsqrt14_pd(_mm512_max_pd(x, smallest));
    const __m512d s0 = _mm512_mul_pd(x, y);
    const __m512d h0 = _mm512_mul_pd(half, y);
    const __m512d e = _mm512_fnmadd_pd(s0, h0, half);
    const __m512d s1 = _mm512_fmadd_pd(s0, e, s0);
    const __m512d h1 = _mm512_fmadd_pd(h0, e, h0);
    const __m512d d = _mm512_fnmadd_pd(s1, s1, x);
    const __m512d t = _mm512_fmadd_round_pd(d, h1, s1, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m512d residual = _mm512_fnmadd_pd(t, t, x); // x - t^2, exact
    const __m512d t_up =
        _mm512_castsi512_pd(_mm512_add_epi64(_mm512_castpd_si512(t), _mm512_set1_epi64(1)));
    const __m512d t_u = _mm512_mul_pd(t, _mm512_sub_pd(t_up, t));
    __m512d root = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(residual, t_u, _CMP_GT_OQ), t, t_up);
    // 0 < x < 2^-960, by the bit patterns of positive doubles: bits(x) - 1 < bits(2^-960) - 1.
    const __m512i one = _mm512_set1_epi64(1);
    const __mmask8 tiny =
        _mm512_cmplt_epu64_mask(_mm512_sub_epi64(_mm512_castpd_si512(x), one),
                                _mm512_sub_epi64(_mm512_castpd_si512(smallest), one));
    if (__builtin_expect(tiny != 0, 0))
        root = _mm512_mask_sqrt_pd(root, tiny, x);
    return root;
}
