#pragma once

#include <array>

// A row of values per pixel column of the short-rate plot, columns 0..max_column. Paths, price
// curves and the Hull-White central tendency are kept in such rows, each column standing for
// the time at which the column lay when the row was written.
inline constexpr int max_column = 2000;
inline constexpr int column_count = max_column + 1;

using RateRow = std::array<double, column_count>;

// The columns of a row that a time grid from column first to column last may use: those within
// 0..max_column. Columns beyond a very wide plot are neither simulated nor drawn.
struct ColumnRange {
    int first = 0;
    int last = -1; // empty when last < first
};

ColumnRange clamp_columns(int first, int last);
