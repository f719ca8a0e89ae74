#pragma once

#include "models/interest/model/column_row.h"

// The time axis that a row of pixel columns was computed on. With the view left..right (years)
// over the frame columns frame_left..frame_right, column c stands for the time
//   t(c) = view_left + (c - frame_left) / (frame_right - frame_left) * (view_right - view_left),
// and one step of a path lasts dt = (view_right - view_left) / (frame_right - frame_left).
// A row keeps the grid it was made on, so it keeps its times when the window's width changes:
// it is drawn at the columns of its times in the new width and reused with its own dt.
struct TimeGrid {
    int frame_left = 0;
    int frame_right = 1;
    double view_left = 0;
    double view_right = 1;
    ColumnRange columns; // the columns written: time 0 to time 10 within the table

    double time(int column) const;
    double dt() const;
    // The fractional column of a time: the inverse of time().
    double column_of(double t) const;

    bool same_axis(const TimeGrid& other) const {
        return frame_left == other.frame_left && frame_right == other.frame_right &&
               view_left == other.view_left && view_right == other.view_right;
    }
};

// The values of a row on grid `from` at the columns 0..max_column of grid `to`, interpolated
// linearly in time between neighbouring columns and held at the table's ends. On the same axis
// the row is copied unchanged.
void resample_row(const RateRow& values, const TimeGrid& from, const TimeGrid& to, RateRow& out);
