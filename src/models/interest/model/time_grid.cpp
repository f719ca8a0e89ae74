#include "models/interest/model/time_grid.h"

#include "numeric/extended.h"

#include <algorithm>
#include <cmath>

// start + index * step with the step span / n kept as that fraction: the sum over one
// denominator, (start n + index span) / n, whose numerator is exact for the window's whole-year
// views, so every time is the grid's exact time rounded once (time 0 is 0, not 1e-16).
double TimeGrid::time(int column) const {
    const extended n = frame_right - frame_left;
    const extended span = static_cast<extended>(view_right) - view_left;
    const extended index = column - frame_left;
    return static_cast<double>((view_left * n + index * span) / n);
}

double TimeGrid::dt() const {
    return (view_right - view_left) / (frame_right - frame_left);
}

double TimeGrid::column_of(double t) const {
    const extended v = (static_cast<extended>(t) - view_left) /
                           (static_cast<extended>(view_right) - view_left) *
                           (frame_right - frame_left) +
                       frame_left;
    return static_cast<double>(v);
}

void resample_row(const RateRow& values, const TimeGrid& from, const TimeGrid& to, RateRow& out) {
    if (from.same_axis(to)) {
        out = values;
        return;
    }
    for (int c = 0; c <= max_column; ++c) {
        const double p = std::clamp(from.column_of(to.time(c)), 0.0, double(max_column));
        const int j = std::min(static_cast<int>(p), max_column - 1);
        const extended f = p - j;
        out[c] =
            static_cast<double>(values[j] + (values[j + 1] - static_cast<extended>(values[j])) * f);
    }
}
