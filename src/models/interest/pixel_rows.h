#pragma once

#include "numeric/errors.h"
#include "numeric/extended.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// The pixel row of a world value on a linear axis, for drawing whole paths quickly:
//   row = round((y - view_top) / (view_bottom - view_top) * (frame_bottom - frame_top)
//               + frame_top),
// evaluated with the same extended-precision operations as the plot window's own mapping and
// rounded to the nearest row with halves to even (the default rounding mode), so every row equals
// the plot window's. A repaint maps 2000 x 745 points; the plot window's general mapping (with
// its logarithmic axes and an environment-saving rounding) would take most of its time.
class PixelRows {
  public:
    PixelRows(double view_top, double view_bottom, int frame_top, int frame_bottom)
        : view_top_(view_top), span_(static_cast<extended>(view_bottom) - view_top),
          frame_top_(frame_top), frames_(frame_bottom - frame_top),
          rows_per_unit_(static_cast<double>(frames_ / span_)),
          offset_(frame_top + 0.5 - view_top * rows_per_unit_) {}

    int operator()(double y) const {
        // In double precision first: its error is far below 1e-6 of a row for any row on or
        // near the screen, so unless the value lies that close to a half the nearest row,
        // floor(v + 1/2), is already certain; only then is the exact evaluation needed.
        const double shifted = y * rows_per_unit_ + offset_;
        if (shifted > -1e6 && shifted < 1e6) {
            long long below = static_cast<long long>(shifted);
            if (shifted < below)
                --below;
            const double fraction = shifted - below;
            if (fraction > 1e-6 && fraction < 1 - 1e-6)
                return static_cast<int>(below);
        }
        return exact(y);
    }

    // rows[k] = (*this)(y[k]) for k < count, two at a time where the processor has SSE2 (every
    // x86-64 one). The pair's shifted values are moved up by 2^20, which makes every row within
    // the bound positive so that truncation is the floor; that addition rounds by at most 2^-33
    // of a row, far inside the 1e-6 margin, so a pair inside the margin gets exactly the rows
    // the exact evaluation gives. Any other pair, and the rest, go point by point.
    void map(const double* y, int* rows, int count) const {
        int k = 0;
#if defined(__SSE2__) || defined(_M_X64)
        const __m128d scale = _mm_set1_pd(rows_per_unit_);
        const __m128d offset = _mm_set1_pd(offset_);
        const __m128d shift = _mm_set1_pd(1 << 20);
        const __m128d low = _mm_set1_pd(-1e6);
        const __m128d high = _mm_set1_pd(1e6);
        const __m128d margin = _mm_set1_pd(1e-6);
        const __m128d last = _mm_set1_pd(1 - 1e-6);
        const __m128i unshift = _mm_set1_epi32(1 << 20);
        for (; k + 2 <= count; k += 2) {
            const __m128d shifted = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(y + k), scale), offset);
            const __m128d near =
                _mm_and_pd(_mm_cmpgt_pd(shifted, low), _mm_cmplt_pd(shifted, high));
            const __m128d positive =
                _mm_or_pd(_mm_and_pd(near, _mm_add_pd(shifted, shift)), _mm_andnot_pd(near, shift));
            const __m128i below = _mm_cvttpd_epi32(positive);
            const __m128d fraction = _mm_sub_pd(positive, _mm_cvtepi32_pd(below));
            const __m128d sure = _mm_and_pd(
                near, _mm_and_pd(_mm_cmpgt_pd(fraction, margin), _mm_cmplt_pd(fraction, last)));
            if (_mm_movemask_pd(sure) == 3) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(rows + k),
                                 _mm_sub_epi32(below, unshift));
            } else {
                rows[k] = (*this)(y[k]);
                rows[k + 1] = (*this)(y[k + 1]);
            }
        }
#endif
        for (; k < count; ++k)
            rows[k] = (*this)(y[k]);
    }

    int exact(double y) const {
        const extended v = (static_cast<extended>(y) - view_top_) / span_ * frames_ + frame_top_;
        if (std::isnan(v))
            throw EInvalidOp(); // a rate that is not a number has no row
        return static_cast<int>(std::rintl(std::clamp(v, -pixel_limit, pixel_limit)));
    }

  private:
    // Far enough off every screen, small enough for the canvas's line clipping.
    static constexpr extended pixel_limit = 1 << 24;
    double view_top_;
    extended span_;
    int frame_top_;
    int frames_;
    double rows_per_unit_;
    double offset_; // frame_top + 1/2 - view_top * rows_per_unit_
};
