/*
 * Maps an array of world values to pixel rows in three stages that share one index k: groups of
 * four, then pairs, then single points, each stage going on where the one before stopped. The two
 * vector stages take their fast result when all lanes of a group are certain and otherwise hand
 * the whole group to operator(), which settles near-halves and refuses NaN.
 */
#include "models/interest/engine/pixel_rows.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PIXEL_ROWS_SSE2 1
#else
#define PIXEL_ROWS_SSE2 0
#endif

#include "numeric/simd.h"

#if QUILLON_X86_KERNELS
#include <immintrin.h>

// Four lanes where the processor has AVX2.
QUILLON_TARGET("avx2") int PixelRows::map_quads(const double* y, int* rows, int count) const {
    const __m256d scale = _mm256_set1_pd(rows_per_unit_);
    const __m256d offset = _mm256_set1_pd(offset_);
    // 2^20 = 1048576 is larger than the 1e6 bound, so a lane that passes the bound test is
    // positive after the addition.
    const __m256d shift = _mm256_set1_pd(1 << 20);
    const __m256d low = _mm256_set1_pd(-1e6);
    const __m256d high = _mm256_set1_pd(1e6);
    const __m256d margin = _mm256_set1_pd(1e-6);
    const __m256d last = _mm256_set1_pd(1 - 1e-6);
    const __m128i unshift = _mm_set1_epi32(1 << 20);
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(y + k), scale), offset);
        // Ordered comparisons are false for NaN, so a NaN lane fails here and ends in the scalar
        // path, where exact throws.
        const __m256d near = _mm256_and_pd(_mm256_cmp_pd(shifted, low, _CMP_GT_OS),
                                           _mm256_cmp_pd(shifted, high, _CMP_LT_OS));
        // Lanes out of bounds are replaced by the plain shift so that the conversion to 32-bit
        // integers stays in range; their result is discarded because near also masks sure.
        const __m256d positive = _mm256_or_pd(_mm256_and_pd(near, _mm256_add_pd(shifted, shift)),
                                              _mm256_andnot_pd(near, shift));
        // For shifted = -2.3, positive is 1048573.7, below is 1048573 and fraction is 0.7; taking
        // 2^20 off again gives row -3, the floor of -2.3.
        const __m128i below = _mm256_cvttpd_epi32(positive);
        const __m256d fraction = _mm256_sub_pd(positive, _mm256_cvtepi32_pd(below));
        const __m256d sure =
            _mm256_and_pd(near, _mm256_and_pd(_mm256_cmp_pd(fraction, margin, _CMP_GT_OS),
                                              _mm256_cmp_pd(fraction, last, _CMP_LT_OS)));
        if (_mm256_movemask_pd(sure) == 15) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + k), _mm_sub_epi32(below, unshift));
        } else {
            for (int i = k; i < k + 4; ++i)
                rows[i] = (*this)(y[i]);
        }
    }
    // The first index not yet mapped, 0 when count is under four.
    return k;
}
#endif

void PixelRows::map(const double* y, int* rows, int count) const {
    int k = 0;
#if QUILLON_X86_KERNELS
    if (cpu_supports(SimdLevel::avx2))
        k = map_quads(y, rows, count);
#endif
#if PIXEL_ROWS_SSE2
    const __m128d scale = _mm_set1_pd(rows_per_unit_);
    const __m128d offset = _mm_set1_pd(offset_);
    const __m128d shift = _mm_set1_pd(1 << 20);
    const __m128d low = _mm_set1_pd(-1e6);
    const __m128d high = _mm_set1_pd(1e6);
    const __m128d margin = _mm_set1_pd(1e-6);
    const __m128d last = _mm_set1_pd(1 - 1e-6);
    const __m128i unshift = _mm_set1_epi32(1 << 20);
    // After the AVX2 stage at most one pair is left: with count = 11 it does 0 to 7, this loop 8
    // and 9, and the last loop 10.
    for (; k + 2 <= count; k += 2) {
        const __m128d shifted = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(y + k), scale), offset);
        const __m128d near = _mm_and_pd(_mm_cmpgt_pd(shifted, low), _mm_cmplt_pd(shifted, high));
        const __m128d positive =
            _mm_or_pd(_mm_and_pd(near, _mm_add_pd(shifted, shift)), _mm_andnot_pd(near, shift));
        const __m128i below = _mm_cvttpd_epi32(positive);
        const __m128d fraction = _mm_sub_pd(positive, _mm_cvtepi32_pd(below));
        const __m128d sure = _mm_and_pd(
            near, _mm_and_pd(_mm_cmpgt_pd(fraction, margin), _mm_cmplt_pd(fraction, last)));
        if (_mm_movemask_pd(sure) == 3) {
            // The two rows sit in the low 64 bits; storing the full register would write two ints
            // past the pair.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(rows + k), _mm_sub_epi32(below, unshift));
        } else {
            rows[k] = (*this)(y[k]);
            rows[k + 1] = (*this)(y[k + 1]);
        }
    }
#endif
    for (; k < count; ++k)
        rows[k] = (*this)(y[k]);
}
