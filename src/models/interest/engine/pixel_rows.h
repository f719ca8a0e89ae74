#pragma once

#include "numeric/errors.h"
#include "numeric/extended.h"

#include <algorithm>
#include <cmath>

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

    // rows[k] = (*this)(y[k]) for k < count, four at a time where the processor has AVX2, two
    // at a time where it has SSE2 (every x86-64 one). The shifted values are moved up by 2^20,
    // which makes every row within the bound positive so that truncation is the floor; that
    // addition rounds by at most 2^-33 of a row, far inside the 1e-6 margin, so values inside
    // the margin get exactly the rows the exact evaluation gives. Any other group, and the rest,
    // go point by point. Every width does the same operations on each value, so the rows do not
    // depend on the processor.
    void map(const double* y, int* rows, int count) const;

    int exact(double y) const {
        const extended v = (static_cast<extended>(y) - view_top_) / span_ * frames_ + frame_top_;
        if (std::isnan(v))
            throw EInvalidOp(); // a rate that is not a number has no row
        return static_cast<int>(std::rintl(std::clamp(v, -pixel_limit, pixel_limit)));
    }

  private:
    // map four values at a time from rows[0], as far as groups of four reach; returns how many
    // are done.
    int map_quads(const double* y, int* rows, int count) const;

    // Far enough off every screen, small enough for the canvas's line clipping.
    static constexpr extended pixel_limit = 1 << 24;
    double view_top_;
    extended span_;
    int frame_top_;
    int frames_;
    double rows_per_unit_;
    double offset_; // frame_top + 1/2 - view_top * rows_per_unit_
};
