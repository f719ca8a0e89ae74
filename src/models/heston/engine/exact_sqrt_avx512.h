#pragma once

// Correctly rounded square roots of eight doubles without the hardware square root unit, so
// that they can run on the multiply-add units while that unit serves other lanes. Included only
// by files compiled with the AVX-512 target attribute on x86-64.
//
// For finite x >= 0:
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
// t or t + u: t + u exactly when sqrt(x) > t + u/2, that is when x > t^2 + t u + u^2/4. Since
// x, t^2 and t u are all multiples of u^2, that is when v = x - t (t + u) > 0, and one fused
// multiply-add gives v with its sign.
//
// The argument needs d and v rounded as normal numbers (or exact). They leave that range only
// for x below about 2^-960, and then a rounded d or v is a tiny inexact result, which raises the
// processor's underflow flag: a caller that clears the flag before and finds it still clear
// afterwards has every root correctly rounded. Nothing else here can raise it; no overflow
// can occur (the fused operations form x - s^2 without overflow up to the largest double).
//
// x = 0 (and -0) has the estimate +-infinity, which a fix-up replaces by 1 so that the steps
// meet zeros and normal numbers only; the root comes out as 0 (-0) exactly. NaN stays NaN and
// +infinity becomes NaN (either is a fault to the caller).
// Negative values must not be passed.

#include "models/heston/engine/avx512.h"

QUILLON_AVX512 inline __m512d exact_sqrt_fma(__m512d x) {
    const __m512d half = _mm512_set1_pd(0.5);
    // The estimate of 1 / sqrt(+-0) is +-infinity, replaced by 1: response code 10 for the
    // classes +infinity (5) and -infinity (4), four bits each in the fix-up table.
    const __m512d estimate = _mm512_rsqrt14_pd(x);
    const __m512d y =
        _mm512_fixupimm_pd(estimate, estimate, _mm512_set1_epi64(10 << 20 | 10 << 16), 0);
    const __m512d s0 = _mm512_mul_pd(x, y);
    const __m512d h0 = _mm512_mul_pd(half, y);
    const __m512d e = _mm512_fnmadd_pd(s0, h0, half);
    const __m512d s1 = _mm512_fmadd_pd(s0, e, s0);
    const __m512d h1 = _mm512_fmadd_pd(h0, e, h0);
    const __m512d d = _mm512_fnmadd_pd(s1, s1, x);
    const __m512d t = _mm512_fmadd_round_pd(d, h1, s1, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    // The next double above t: t >= 2^-537 has a spacing above 2^-1000, and t = 0 gives a
    // normal number too, which keeps subnormal operands (slow on many processors) out.
    const __m512d t_up = _mm512_add_round_pd(t, _mm512_set1_pd(0x1p-1000),
                                             _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    const __m512d v = _mm512_fnmadd_pd(t, t_up, x); // x - t (t + u)
    return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_GT_OQ), t, t_up);
}
